#pragma once
// A run driven by a web page: the browser calls one frame per animation frame (emscripten's main
// loop), and the page's script (page/page.js) can ask the running game for a few things. The
// script has taken the save lock and loaded the save from the browser's storage before the
// program starts, and writes it back after committed frames.

#include <functional>
#include <string>

namespace kel::web {

/// What the page drives.
struct PageRun {
  std::function<bool()> step;            // one frame; false once the program is over
  std::function<int()> finish;           // once over: ends the run, gives the exit code
  std::function<std::string()> readout;  // what the page shows its tests (see PageReadout)
  std::function<void()> commit;          // commits the save at once (the page is being hidden)
};

/// True when the program runs in a web page (its script says so); false natively and under node.
bool InPage();
/// Hands the run's frames to the browser and returns at once; the page's script hears of the end
/// with its exit code. Only in a page.
void RunPage(PageRun run);
/// Tells the page's script that the program ended with `code` before its first frame.
void PageOver(int code);

}  // namespace kel::web
