#pragma once
// Scene-file names of the keys ("escape", "f1", ...), for components with a key setting. Include
// it in the .cpp file that registers such a component.

#include "platform/input/input_state.h"
#include "platform/scene/registry.h"

KEL_ENUM(kel::Key, {"escape", kel::Key::escape}, {"enter", kel::Key::enter}, {"space", kel::Key::space},
         {"tab", kel::Key::tab}, {"backspace", kel::Key::backspace}, {"backquote", kel::Key::backquote},
         {"left", kel::Key::left}, {"right", kel::Key::right}, {"up", kel::Key::up}, {"down", kel::Key::down},
         {"f1", kel::Key::f1}, {"f2", kel::Key::f2}, {"f3", kel::Key::f3}, {"f4", kel::Key::f4},
         {"f5", kel::Key::f5}, {"f6", kel::Key::f6}, {"f7", kel::Key::f7}, {"f8", kel::Key::f8},
         {"f9", kel::Key::f9}, {"f10", kel::Key::f10}, {"f11", kel::Key::f11}, {"f12", kel::Key::f12});
