/*
 * Starts one Xvfb server for the whole test program, or uses the display already named in DISPLAY,
 * and checks that it opens. Registering the environment at static initialisation makes GoogleTest
 * call SetUp before the first test and TearDown after the last. Start publishes the server's
 * number through DISPLAY, which Problem and the processes the tests launch then read.
 */
#include "virtual_display.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "x_window.h"

extern char** environ;

namespace test {
namespace {

constexpr const char* kScreen = "1280x1024x24";
constexpr int kStartSeconds = 30;

// The display every test of the program uses (one program, one display).
[[maybe_unused]] const testing::Environment* const kDisplay = testing::AddGlobalTestEnvironment(new VirtualDisplay);

std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

std::string VirtualDisplay::Problem(bool drive) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) return "no display: $DISPLAY is empty and no virtual display was started";
  if (!XDisplayOpens()) return std::string("the display ") + display + " cannot be opened";
  if (drive && std::system("command -v xdotool >/dev/null 2>&1") != 0)
    return "xdotool is not installed (scripts/setup installs it)";
  return "";
}

void VirtualDisplay::SetUp() {
  const char* wanted = std::getenv("KELDRON_VIRTUAL_DISPLAY");
  const char* display = std::getenv("DISPLAY");
  if ((wanted && std::string(wanted) == "1") || !display || !*display) {
    Start();
    // A fatal assertion returns only from Start, so SetUp has to check for it before going on.
    if (::testing::Test::HasFatalFailure()) return;
  }
  const std::string problem = Problem();
  ASSERT_TRUE(problem.empty()) << problem << (_log.empty() ? "" : "; Xvfb said:\n" + ReadAll(_log));
}

void VirtualDisplay::Start() {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("keldron-xvfb-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  _log = (dir / "xvfb.log").string();
  int ready[2];
  ASSERT_EQ(pipe(ready), 0) << std::strerror(errno);
  // Xvfb takes the first free display number and writes it to the pipe once it accepts clients.
  std::vector<std::string> args = {"Xvfb", "-displayfd", "3", "-screen", "0", kScreen, "-nolisten", "tcp"};
  // These pointers refer into the strings of args, which must stay unchanged until the spawn.
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, ready[1], 3);
  posix_spawn_file_actions_addopen(&fa, 1, _log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // Runs after descriptor 1 is opened on the log, so errors land there too.
  posix_spawn_file_actions_adddup2(&fa, 1, 2);
  const int spawned = posix_spawnp(&_server, "Xvfb", &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  // With the parent's write end closed, the read below sees end of file if Xvfb exits, instead of
  // waiting out the timeout.
  close(ready[1]);
  if (spawned != 0) {
    close(ready[0]);
    _server = -1;
    FAIL() << "the virtual display cannot start: Xvfb " << (spawned == ENOENT ? "is not installed (scripts/setup installs xvfb)" : std::strerror(spawned));
  }
  std::string number;
  pollfd wait{ready[0], POLLIN, 0};
  // The time limit applies to each byte. An answer of "97" and a newline leaves number as "97",
  // and DISPLAY becomes ":97".
  for (char c = 0; poll(&wait, 1, kStartSeconds * 1000) > 0 && read(ready[0], &c, 1) == 1 && c != '\n';) number += c;
  close(ready[0]);
  if (number.empty()) {
    int status = 0;
    const bool ended = waitpid(_server, &status, WNOHANG) == _server;
    // Already reaped, so TearDown must not signal or wait for this pid.
    if (ended) _server = -1;
    // Read first, because TearDown deletes the log's folder.
    const std::string said = ReadAll(_log);
    TearDown();
    FAIL() << "the virtual display did not start: "
           << (ended ? "Xvfb ended at once" : "no answer from Xvfb within " + std::to_string(kStartSeconds) + " s")
           << "; Xvfb said:\n" << said;
  }
  setenv("DISPLAY", (":" + number).c_str(), 1);
}

void VirtualDisplay::TearDown() {
  // Passing -1 to kill would signal every process the user may signal. Resetting the fields makes
  // a second call harmless.
  if (_server > 0) {
    kill(_server, SIGTERM);
    int status = 0;
    waitpid(_server, &status, 0);
    _server = -1;
  }
  std::error_code ec;
  if (!_log.empty()) std::filesystem::remove_all(std::filesystem::path(_log).parent_path(), ec);
  _log.clear();
}

}  // namespace test
