// The river-network model (river_network.json: 1000 head line-sinks, 50
// wells) in the desktop program against the console program: its solve
// with the layout on the canvas, its 200 x 200 grid of heads (GRID 199),
// the contours of that grid (50 default levels), and the solve again with
// the contours on the canvas.  Each step is timed as the user meets it (from
// the frame that runs the line the dialogs queue to the end of that frame,
// the frames the core draws while it computes included), the fastest of a
// few runs.
//
//   desktop_solve_bench [--runs N] [--json path]
//
// The desktop program runs as its window tests run it: on a virtual
// display (xvfb-run, 1280 x 800 x 24, Mesa's software renderer), with the
// default settings in a scratch folder, its window of the default size.
// The program starts itself again under xvfb-run, and takes the console's
// figures from desktop_solve_bench_console, built from this same file on
// the console's front end: the same lines through the same core.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench_options.h"
#include "bridge/core_calls.h"
#include "bridge/core_entry.h"
#include "river_network_model.h"

#ifdef TAVRO_DESKTOP_BENCH
#include <unistd.h>

#include <filesystem>

#include "gui/GraphicsWindow.h"
#include "gui/KeepAlive.h"
#include "gui/ProgramSettings.h"
#include "gui/SolveGridPlot.h"
#include "gui/TavroView.h"
#else
#include "bench_console.h"
#include "console/headless_console.h"
#endif

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The steps, in the order they run; each is run `runs` times in a row.
const char* const kSteps[] = {"solve, layout shown", "grid 199", "contours, 50 levels", "solve, contours shown"};
constexpr int kStepCount = 4;

struct Figure {
  double seconds = 1e30;
  long frames = 0;          // frames drawn during the fastest run
  long keptFrames = 0;      // of those, the keep-alive entry's
  double frameSeconds = 0;  // what the entry's frames cost
  long boxFrames = 0;       // and those that showed the busy box
  double boxSeconds = 0;
};

#ifdef TAVRO_DESKTOP_BENCH

void Frames(int n) {
  for (int i = 0; i < n; ++i) {
    main_view->Renderer().getAndProcessEvents();
    main_view->Renderer().drawFrame();
  }
}

// One line run as the Solve and Grid dialogs run theirs: queued, and run by
// the next frame.
Figure TimedLine(const std::string& line, bool solves) {
  sre::SDLRenderer& renderer = main_view->Renderer();
  const aem::KeepAliveFigures before = aem::keep_alive_figures();
  const int frame = renderer.getFrameNumber();
  main_view->QueueCommand(line, solves);
  renderer.getAndProcessEvents();
  const auto start = Clock::now();
  renderer.drawFrame();
  Figure f;
  f.seconds = seconds_since(start);
  f.frames = renderer.getFrameNumber() - frame - 1;
  f.keptFrames = aem::keep_alive_figures().frames - before.frames;
  f.frameSeconds = aem::keep_alive_figures().frameSeconds - before.frameSeconds;
  f.boxFrames = aem::keep_alive_figures().boxFrames - before.boxFrames;
  f.boxSeconds = aem::keep_alive_figures().boxSeconds - before.boxSeconds;
  return f;
}

Figure TimedContours() {
  sre::SDLRenderer& renderer = main_view->Renderer();
  const int frame = renderer.getFrameNumber();
  const auto start = Clock::now();
  aem::DrawContoursQuiet();
  Figure f;
  f.seconds = seconds_since(start);
  f.frames = renderer.getFrameNumber() - frame;
  return f;
}

// What one frame of the window costs as it stands (events, update, render
// and the swap).
double FrameCost() {
  const auto start = Clock::now();
  Frames(10);
  return seconds_since(start) / 10;
}

int RunDesktop(const std::string& commands, int runs, std::vector<Figure>& figures, double frameCost[kStepCount]) {
  namespace fs = std::filesystem;
  fs::current_path(fs::temp_directory_path());
  // The command file ends itself (SWITCH END), as a user's does: its end of
  // input would be said on standard output.
  std::ofstream("model.dat") << commands << "SWIT\nEND\n";
  main_view = new aem::TavroView;
  if (main_view->Setup() != 0) return 1;
  // The contours are drawn by the step that times them.
  aem::program_settings.autoPlotAfterGrid = false;
  Frames(3);  // the first frame runs the start-up
  main_view->Console().RunLine((fs::current_path() / "model.dat").string());
  Frames(12);  // the elements read back and drawn
  int status = 0;
  for (int step = 0; step < kStepCount; ++step) {
    if (step == 3 && graphics_window->BatchOf(aem::GraphicsWindow::kContour).itemCount() == 0) {
      std::fprintf(stderr, "no contours on the canvas for the last step\n");
      status = 1;
    }
    for (int run = 0; run < runs; ++run) {
      const Figure f = step == 2   ? TimedContours()
                       : step == 1 ? TimedLine("GRID 199", false)
                                   : TimedLine("SOLV", true);
      if (f.seconds < figures[step].seconds) figures[step] = f;
      Frames(12);
      if (main_view->QueuedMessageCount() > 0) {
        std::fprintf(stderr, "%s: a box: %s\n", kSteps[step], main_view->FrontPopupText().c_str());
        status = 1;
      }
    }
    frameCost[step] = FrameCost();
  }
  delete main_view;
  main_view = nullptr;
  return status;
}

// The console's figures, from the console build of this program.
bool ConsoleFigures(int runs, const std::string& json, double seconds[kStepCount]) {
  const std::string command = std::string(TAVRO_CONSOLE_BENCH) + " --runs " + std::to_string(runs) + " --json '" + json + "'";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return false;
  char line[256];
  int found = 0;
  while (std::fgets(line, sizeof line, pipe) != nullptr) {
    int step = -1;
    double s = 0.0;
    if (std::sscanf(line, "step %d %lf", &step, &s) == 2 && step >= 0 && step < kStepCount) {
      seconds[step] = s;
      ++found;
    }
  }
  return pclose(pipe) == 0 && found == kStepCount;
}

#else

std::ostringstream g_output;

// The contours of the current grid, as the Plot dialog has the core draw
// them (default levels).
void core_contours(int levels) {
  double first = 0.0, increment = 0.0, last = 0.0;
  bool error = false;
  core_drawin();
  core_plot_contours(true, levels, first, increment, last, error, 0);
  core_plot_init();
  if (error) std::fprintf(stderr, "no grid to contour\n");
}

void RunConsole(const std::string& commands, int runs, std::vector<Figure>& figures) {
  HeadlessConsole& console = headless_console();
  console.set_output(&g_output);
  console.init_core();
  bench_feed(commands);
  for (int step = 0; step < kStepCount; ++step) {
    for (int run = 0; run < runs; ++run) {
      const auto start = Clock::now();
      if (step == 2)
        core_contours(50);
      else
        bench_feed(step == 1 ? "GRID 199\n" : "SOLV\n");
      figures[step].seconds = std::min(figures[step].seconds, seconds_since(start));
      g_output.str("");
    }
  }
}

#endif

}  // namespace

int main(int argc, char** argv) {
  int runs = 3;
  std::string json = TAVRO_BENCH_DIR "/river_network.json";
  bool inside = false;
  if (const int status = bench_read_options(
          argc, argv, std::string("usage: ") + argv[0] + " [--runs N] [--json path]",
          {bench_flag("--inside", inside), {"--runs", bench_at_least(runs, 1)}, {"--json", bench_text(json)}});
      status >= 0)
    return status;
  std::ifstream file(json);
  if (!file) {
    std::fprintf(stderr, "cannot read %s\n", json.c_str());
    return 1;
  }
  const nlohmann::json model = nlohmann::json::parse(file);
  const std::string commands = river_network_commands(model) + "WIND 0 0 10000 10000\n";
  std::vector<Figure> figures(kStepCount);
#ifdef TAVRO_DESKTOP_BENCH
  if (!inside) {
    // Again, on a display of its own.
    const std::string runsText = std::to_string(runs);
    std::vector<const char*> args = {TAVRO_XVFB_RUN, "-a", "-s", "-screen 0 1280x800x24", argv[0], "--inside",
                                     "--runs", runsText.c_str(), "--json", json.c_str(), nullptr};
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    execv(TAVRO_XVFB_RUN, const_cast<char* const*>(args.data()));
    std::perror(TAVRO_XVFB_RUN);
    return 2;
  }
  // Both programs keep their files, the core's scratch folders among
  // them, in a folder of the benchmark's own.
  namespace fs = std::filesystem;
  std::string scratch = (fs::temp_directory_path() / "desktop_solve_bench_XXXXXX").string();
  if (mkdtemp(scratch.data()) == nullptr) return 2;
  setenv("TMPDIR", scratch.c_str(), 1);
  struct RemoveOnReturn {
    std::string folder;
    ~RemoveOnReturn() {
      std::error_code ec;
      fs::current_path("/", ec);
      fs::remove_all(folder, ec);
    }
  } remove{scratch};
  double console[kStepCount] = {};
  if (!ConsoleFigures(runs, json, console)) {
    std::fprintf(stderr, "no figures from %s\n", TAVRO_CONSOLE_BENCH);
    return 1;
  }
  std::ifstream load("/proc/loadavg");
  std::string load_1min;
  if (load >> load_1min) std::printf("load average (1 min) at the start: %s\n", load_1min.c_str());
  double frameCost[kStepCount] = {};
  const int status = RunDesktop(commands, runs, figures, frameCost);
  std::printf("river network (%d line-sinks, %d wells), fastest of %d runs; desktop on a virtual display\n",
              int(model["n_linesinks"]), int(model["n_wells"]), runs);
  std::printf("%-22s %9s %9s %6s %7s %6s %8s %9s %6s\n", "step", "console s", "desktop s", "ratio", "frames",
              "kept", "frame ms", "core's s", "ratio");
  for (int step = 0; step < kStepCount; ++step) {
    const Figure& f = figures[step];
    // The core's own time: the step less its frames (the keep-alive
    // entry's and those that showed the busy box as measured; the others,
    // the one that took the box down and the frame that ran the line
    // itself, at what a frame costs after the step).
    const long others = f.frames - f.keptFrames - f.boxFrames + (step == 2 ? 0 : 1);
    const double own = f.seconds - f.frameSeconds - f.boxSeconds - double(others) * frameCost[step];
    std::printf("%-22s %9.3f %9.3f %6.2f %7ld %6ld %8.1f %9.3f %6.2f\n", kSteps[step], console[step], f.seconds,
                f.seconds / console[step], f.frames, f.keptFrames, frameCost[step] * 1e3, own, own / console[step]);
  }
  std::printf("(frames: drawn while the step ran, kept: of those, drawn by the keep-alive entry; frame ms: one\n"
              " frame of the window after the step; core's s: the step less its frames and the frame that ran it)\n");
  return status;
#else
  (void)inside;
  RunConsole(commands, runs, figures);
  for (int step = 0; step < kStepCount; ++step) std::printf("step %d %.6f %s\n", step, figures[step].seconds, kSteps[step]);
  return 0;
#endif
}
