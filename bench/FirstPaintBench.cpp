// From exec to the window's first full paint on a real X server, the program's window against a
// bare Qt window with the same controls (bare_window), and each process's peak memory.
//
//   scripts/under-openbox.sh build/release/bench/first_paint_bench [ROUNDS] [--shots PREFIX]
//       [--verbose] [--program PATH] [--bare PATH]
//
// Everything is seen from outside, through the X server, so both programs are timed by the same
// event and neither carries a probe: the bench watches the root window for the programs' windows,
// follows each window's drawing with the DAMAGE extension, and after every burst of drawing
// reads the window's pixels back. When a program's window has not been drawn for kQuietMs, its
// pixels are final; its first full paint is the first drawing after which the pixels read back
// were the final ones and stayed so. Its peak memory is its VmHWM then. Then it is ended, and the
// next program starts. Each round starts both, in an order that swaps every round; the figures
// are medians, with the median of the rounds' ratios. --shots writes the final pixels of the first
// round's windows as PREFIX-vobrin.ppm and PREFIX-bare.ppm (pixel checks of a change); --verbose
// says when each window was mapped, exposed and drawn and what each reading found; --program and
// --bare start other builds of the two (an older build of the program, say) in their places.
#include "ProcessTiming.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <poll.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr int kQuietMs = 700;    // no drawing for this long: the window is painted
constexpr int kBurstGapMs = 2;   // drawing this close together is one burst, read back once
constexpr int kGiveUpMs = 30000; // a program whose window is not painted by then fails
using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

int IgnoreErrors(Display*, XErrorEvent*) {
    return 0; // windows come and go while they are watched
}

struct Reading {
    double atMs;   // the last drawing the pixels read back include
    uint64_t hash; // of the pixels
    int width, height;
};

struct Window_ {
    Window id = 0;
    Damage damage = 0;
    bool ours = false; // the started program's (its _NET_WM_PID)
    double mappedMs = -1, exposedMs = -1, firstDrawnMs = -1, lastDrawnMs = -1;
    bool unread = false; // drawn since the pixels were last read back
    std::vector<Reading> readings;
    XImage* last = nullptr;
};

struct Start {
    double mappedMs, exposedMs, firstDrawnMs, paintedMs, peakMB;
    int bursts;
};

class Watcher {
public:
    Watcher() : display_(XOpenDisplay(nullptr)) {
        if (!display_) {
            std::fprintf(stderr, "first_paint_bench: no X display (run it under scripts/under-openbox.sh)\n");
            std::exit(2);
        }
        int error = 0;
        if (!XDamageQueryExtension(display_, &damageEvent_, &error)) {
            std::fprintf(stderr, "first_paint_bench: the X server has no DAMAGE extension\n");
            std::exit(2);
        }
        XSetErrorHandler(IgnoreErrors);
        root_ = DefaultRootWindow(display_);
        pidAtom_ = XInternAtom(display_, "_NET_WM_PID", False);
        XSelectInput(display_, root_, SubstructureNotifyMask);
        XSync(display_, False);
    }

    // Starts `program`, waits for its window's full paint, then ends it.
    bool verbose = false;

    Start Run(const std::string& program, const std::string& shot) {
        // The pointer away from where windows open, so no hint pops up over one.
        const Screen* screen = DefaultScreenOfDisplay(display_);
        XWarpPointer(display_, None, root_, 0, 0, 0, 0, screen->width - 1, screen->height - 1);
        XSync(display_, False);
        Drain();
        windows_.clear();

        std::fflush(stdout);
        start_ = Clock::now();
        const pid_t child = fork();
        if (child == 0) {
            if (!std::freopen("/dev/null", "w", stdout) || !std::freopen("/dev/null", "w", stderr))
                _exit(126);
            char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
            execve(argv[0], argv, environ);
            _exit(127);
        }
        child_ = child;
        const Clock::time_point start = start_;
        Window_* window = nullptr;
        double lastDrawing = -1;
        for (;;) {
            Handle();
            for (auto& [id, w] : windows_)
                if (w.ours && w.mappedMs >= 0 && (!window || w.firstDrawnMs >= 0)) window = &w;
            const double now = MsSince(start);
            lastDrawing = -1;
            for (auto& [id, w] : windows_)
                if (w.ours) lastDrawing = std::max(lastDrawing, w.lastDrawnMs);
            // A burst is read back once it is over.
            bool readBack = false;
            for (auto& [id, w] : windows_) {
                if (!w.ours || !w.unread || now - w.lastDrawnMs < kBurstGapMs) continue;
                ReadBack(w);
                readBack = true;
            }
            if (readBack) continue;
            if (window && window->firstDrawnMs >= 0 && now - lastDrawing >= kQuietMs) break;
            if (now > kGiveUpMs) Fail(program, "its window was not painted", child);
            int status = 0;
            if (waitpid(child, &status, WNOHANG) == child) {
                std::fprintf(stderr, "first_paint_bench: %s ended before its window was painted\n",
                             program.c_str());
                std::exit(1);
            }
            pollfd connection{ConnectionNumber(display_), POLLIN, 0};
            bool unread = false;
            for (auto& [id, w] : windows_)
                unread = unread || (w.ours && w.unread);
            const int wait = unread ? kBurstGapMs : 50;
            if (!XPending(display_)) poll(&connection, 1, wait);
        }

        // The final pixels, read once more: the full paint is where the readings reached them.
        ReadBack(*window, /*final=*/true);
        const uint64_t final = window->readings.back().hash;
        double painted = window->readings.back().atMs;
        for (auto it = window->readings.rbegin(); it != window->readings.rend() && it->hash == final; ++it)
            painted = it->atMs;
        if (!shot.empty()) WritePpm(*window->last, shot);
        if (verbose) {
            std::printf("  %s: mapped %.1f, exposed %.1f, first drawn %.1f ms; pixels read back:",
                        program.c_str(), window->mappedMs, window->exposedMs, window->firstDrawnMs);
            for (const Reading& reading : window->readings)
                std::printf(" %.1f ms %dx%d %s;", reading.atMs, reading.width, reading.height,
                            reading.hash == final ? "final" : "other");
            std::printf("\n");
        }

        const double peakMB = PeakMB(child);
        kill(child, SIGTERM);
        int status = 0;
        waitpid(child, &status, 0);
        for (auto& [id, w] : windows_)
            if (w.last) XDestroyImage(w.last);
        return {window->mappedMs,
                window->exposedMs,
                window->firstDrawnMs,
                painted,
                peakMB,
                static_cast<int>(window->readings.size())};
    }

private:
    void Drain() {
        while (XPending(display_)) {
            XEvent event;
            XNextEvent(display_, &event);
        }
    }

    [[noreturn]] void Fail(const std::string& program, const char* why, pid_t child) {
        kill(child, SIGKILL);
        std::fprintf(stderr, "first_paint_bench: %s: %s within %d ms\n", program.c_str(), why, kGiveUpMs);
        std::exit(1);
    }

    bool OwnedBy(Window id, pid_t pid) {
        Atom type = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        const bool read = XGetWindowProperty(display_, id, pidAtom_, 0, 1, False, XA_CARDINAL, &type, &format,
                                             &items, &after, &data) == Success;
        const bool owned = read && data && items == 1 && format == 32 &&
                           static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == pid;
        if (data) XFree(data);
        return owned;
    }

    void Handle() {
        while (XPending(display_)) {
            XEvent event;
            XNextEvent(display_, &event);
            const double at = MsSince(start_);
            if (event.type == CreateNotify && event.xcreatewindow.parent == root_) {
                Window_& w = windows_[event.xcreatewindow.window];
                w.id = event.xcreatewindow.window;
                XSelectInput(display_, w.id, StructureNotifyMask | ExposureMask);
                w.damage = XDamageCreate(display_, w.id, XDamageReportRawRectangles);
            } else if (event.type == MapNotify && windows_.count(event.xmap.window) &&
                       event.xmap.event == event.xmap.window) {
                Window_& w = windows_[event.xmap.window];
                if (w.mappedMs < 0) w.mappedMs = at;
                w.ours = w.ours || OwnedBy(w.id, child_);
            } else if (event.type == Expose && windows_.count(event.xexpose.window)) {
                Window_& w = windows_[event.xexpose.window];
                if (w.exposedMs < 0) w.exposedMs = at;
            } else if (event.type == damageEvent_ + XDamageNotify) {
                const auto& drawn = reinterpret_cast<const XDamageNotifyEvent&>(event);
                auto found = windows_.find(drawn.drawable);
                if (found == windows_.end()) continue;
                Window_& w = found->second;
                if (w.firstDrawnMs < 0) w.firstDrawnMs = at;
                w.lastDrawnMs = at;
                w.unread = true;
            }
        }
    }

    // Reads the window's pixels back. The X server answers after it has sent every event of
    // the drawing it did before, so the events handled after the answer name the last drawing
    // the pixels hold.
    void ReadBack(Window_& w, bool final = false) {
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(display_, w.id, &attributes)) return;
        XImage* image =
            XGetImage(display_, w.id, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
        if (!image) return;
        Handle();
        uint64_t hash = 1469598103934665603ULL ^ static_cast<uint64_t>(attributes.width) << 32 ^
                        static_cast<uint64_t>(attributes.height);
        for (int y = 0; y < image->height; ++y) {
            const unsigned char* row =
                reinterpret_cast<unsigned char*>(image->data) + y * image->bytes_per_line;
            for (int x = 0; x < image->width * image->bits_per_pixel / 8; ++x)
                hash = (hash ^ row[x]) * 1099511628211ULL;
        }
        if (w.last) XDestroyImage(w.last);
        w.last = image;
        w.unread = false;
        if (!final || w.readings.empty() || w.readings.back().hash != hash)
            w.readings.push_back({w.lastDrawnMs, hash, attributes.width, attributes.height});
    }

    static void WritePpm(XImage& image, const std::string& path) {
        std::ofstream out(path, std::ios::binary);
        out << "P6\n" << image.width << ' ' << image.height << "\n255\n";
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) {
                const unsigned long pixel = XGetPixel(&image, x, y);
                const char rgb[] = {static_cast<char>(pixel >> 16 & 0xff),
                                    static_cast<char>(pixel >> 8 & 0xff), static_cast<char>(pixel & 0xff)};
                out.write(rgb, 3);
            }
    }

    static double PeakMB(pid_t pid) {
        std::ifstream status("/proc/" + std::to_string(pid) + "/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
        return -1;
    }

    Display* display_;
    Window root_ = 0;
    Atom pidAtom_ = 0;
    int damageEvent_ = 0;
    Clock::time_point start_;
    pid_t child_ = 0;
    std::map<Window, Window_> windows_;
};

} // namespace

int main(int argc, char** argv) {
    int rounds = 15;
    std::string shots;
    bool verbose = false;
    std::string program, bare;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--shots") == 0 && i + 1 < argc)
            shots = argv[++i];
        else if (std::strcmp(argv[i], "--verbose") == 0)
            verbose = true;
        else if (std::strcmp(argv[i], "--program") == 0 && i + 1 < argc)
            program = argv[++i];
        else if (std::strcmp(argv[i], "--bare") == 0 && i + 1 < argc)
            bare = argv[++i];
        else
            rounds = std::atoi(argv[i]);
    }
    const std::string self = argv[0];
    const std::string here = self.substr(0, self.rfind('/') + 1);
    const std::string programs[2] = {program.empty() ? here + "../app/vobrin" : program,
                                     bare.empty() ? here + "bare_window" : bare};
    const char* names[2] = {"vobrin", "bare"};

    Watcher watcher;
    watcher.verbose = verbose;
    std::vector<double> painted[2], mapped[2], peak[2], ratios, peakRatios;
    for (int round = 0; round < rounds; ++round) {
        Start starts[2];
        for (int turn = 0; turn < 2; ++turn) {
            const int which = (round + turn) % 2;
            const std::string shot = round == 0 && !shots.empty() ? shots + "-" + names[which] + ".ppm" : "";
            starts[which] = watcher.Run(programs[which], shot);
        }
        for (int which = 0; which < 2; ++which) {
            painted[which].push_back(starts[which].paintedMs);
            mapped[which].push_back(starts[which].mappedMs);
            peak[which].push_back(starts[which].peakMB);
        }
        ratios.push_back(starts[0].paintedMs / starts[1].paintedMs);
        peakRatios.push_back(starts[0].peakMB / starts[1].peakMB);
        std::printf("round %2d: vobrin mapped %6.1f painted %6.1f ms (%d readings) %5.1f MB | bare mapped "
                    "%6.1f painted %6.1f ms (%d readings) %5.1f MB | ratio %.2f\n",
                    round + 1, starts[0].mappedMs, starts[0].paintedMs, starts[0].bursts, starts[0].peakMB,
                    starts[1].mappedMs, starts[1].paintedMs, starts[1].bursts, starts[1].peakMB,
                    ratios.back());
    }
    std::printf("\nmedians of %d rounds   mapped     painted    peak memory\n", rounds);
    for (int which = 0; which < 2; ++which)
        std::printf("%-20s %7.1f ms %7.1f ms %7.1f MB\n", which ? "bare Qt window" : "the program's window",
                    Median(mapped[which]), Median(painted[which]), Median(peak[which]));
    std::printf("ratio (median of the rounds' ratios): painted %.2f, peak memory %.2f\n", Median(ratios),
                Median(peakRatios));
    return 0;
}
