#include "platform/web/page.h"

#include <memory>
#include <utility>

#include "platform/log/assert.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace kel::web {

#ifdef __EMSCRIPTEN__

namespace {

std::unique_ptr<PageRun> g_run;

// The page script's side: a frame has run (the save may have changed); the program is over.
EM_JS(void, KeldronFrameDone, (), { if (Module.keldronFrameDone) Module.keldronFrameDone(); });
EM_JS(void, KeldronOver, (int code), { if (Module.keldronOver) Module.keldronOver(code); });
EM_JS(int, KeldronInPage, (), { return Module.keldronPage ? 1 : 0; });

void Frame() {
  if (g_run->step()) {
    KeldronFrameDone();
    return;
  }
  emscripten_cancel_main_loop();
  const int code = g_run->finish();
  g_run.reset();
  KeldronOver(code);
}

}  // namespace

bool InPage() { return KeldronInPage() != 0; }

void RunPage(PageRun run) {
  KEL_ASSERT(InPage(), "RunPage() outside a web page");
  g_run = std::make_unique<PageRun>(std::move(run));
  // Animation frames from now on (0: the browser's own rate); the call returns (no simulated
  // endless loop), so main returns and the runtime stays alive for the frames.
  emscripten_set_main_loop(Frame, 0, 0);
}

void PageOver(int code) { KeldronOver(code); }

extern "C" {

/// What the page's tests read of the running game (a JSON object; "{}" when none runs).
EMSCRIPTEN_KEEPALIVE const char* keldron_readout() {
  static std::string text;
  text = g_run ? g_run->readout() : std::string("{}");
  return text.c_str();
}

/// Commits the save at once (the page is being hidden or closed).
EMSCRIPTEN_KEEPALIVE void keldron_commit() {
  if (g_run) g_run->commit();
}

/// Stops the frames while the page is hidden (`paused` non-zero) and starts them again.
EMSCRIPTEN_KEEPALIVE void keldron_pause(int paused) {
  if (!g_run) return;
  if (paused) emscripten_pause_main_loop();
  else emscripten_resume_main_loop();
}

}  // extern "C"

#else

bool InPage() { return false; }
void RunPage(PageRun) { KEL_ASSERT(false, "RunPage() outside a web page: check InPage() first"); }
void PageOver(int) {}

#endif

}  // namespace kel::web
