// The game as a web page: the same session as the native program, its frames driven by the
// browser's animation frames through emscripten's main loop. The page script (page/page.js)
// has taken the save lock and loaded the save from the browser's storage before main runs, and
// writes it back after committed frames.

#include <emscripten.h>

#include <cstdio>
#include <memory>
#include <string>

#include "all_types.h"
#include "platform/app/app.h"
#include "platform/scene/registry.h"
#include "platform/storage/key_value_store.h"
#include "web/page_readout.h"

namespace {

std::unique_ptr<kel::AppSession> g_session;

// The page script's side: a frame has run (the save may have changed); the program is over.
EM_JS(void, KeldronFrameDone, (), { if (Module.keldronFrameDone) Module.keldronFrameDone(); });
EM_JS(void, KeldronOver, (int code), { if (Module.keldronOver) Module.keldronOver(code); });

void End(int code) {
  emscripten_cancel_main_loop();
  g_session.reset();
  KeldronOver(code);
}

void Frame() {
  if (g_session->Step()) {
    KeldronFrameDone();
    return;
  }
  const int code = g_session->Finish();
  End(code);
}

}  // namespace

extern "C" {

/// What a test reads of the running game: the frame, the worker's place and the saved values.
EMSCRIPTEN_KEEPALIVE const char* keldron_readout() {
  static std::string text;
  text = g_session ? kel::PageReadout(*g_session) : std::string("{}");
  return text.c_str();
}

/// Commits the save at once (the page is being hidden or closed).
EMSCRIPTEN_KEEPALIVE void keldron_commit() {
  if (g_session) g_session->Store().Commit();
}

/// Stops the frames while the page is hidden (`paused` non-zero) and starts them again.
EMSCRIPTEN_KEEPALIVE void keldron_pause(int paused) {
  if (!g_session) return;
  if (paused) emscripten_pause_main_loop();
  else emscripten_resume_main_loop();
}

}  // extern "C"

int main(int argc, char** argv) {
  try {
    kel::RegisterAllTypes(kel::Registry::Instance());
  } catch (const kel::RegistrationError& e) {
    std::fprintf(stderr, "keldron: %s\n", e.what());
    KeldronOver(1);
    return 1;
  }
  int code = 0;
  g_session = kel::AppSession::Start(argc, argv, code);
  if (!g_session) {
    KeldronOver(code);
    return code;
  }
  g_session->SetPaced(false);
  // The first frame runs at once (the level loads in it); the rest on animation frames. Never
  // returns: the stack unwinds and the browser calls Frame from here on.
  emscripten_set_main_loop(Frame, 0, 1);
  return 0;
}
