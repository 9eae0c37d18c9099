// Times the programs on large piped inputs against the I/O floor: a program
// that reads the same input and writes the same output without parsing.
//
//   bench [ROUNDS] [WORKLOAD...]    (ROUNDS >= 5, default 7; all workloads
//                                    where none is named)
//   bench --web DIR [ROUNDS] [WORKLOAD...]
//   bench --check     each workload's expected output, made here, held to
//                     what the program writes for a small input (a test)
//
// For each workload, at full size and at a tenth of it, it prints the median
// time of the program and of the floor over alternating runs, the median of
// the ratios of each round, the program's peak memory (also as a multiple of
// the data it holds, where it holds some), and how the time grew with the
// input.
//
// A second floor also holds the memory that the program's data takes (an
// array of n values; the letters of n words and a pointer to each; the line),
// so that its ratio shows what the program costs beyond the I/O and that
// memory.
//
// With --web, it times instead the web build's modules in DIR under node
// (node DIR/<program>.js) against the programs beside it, on the same inputs
// of about 100 MB, with and without node's own start.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <random>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace {

struct Workload
{
    std::string name;
    std::string program;
    // Makes the input and the output expected from it, for n values.
    std::function<void(long n, std::mt19937& rng, std::string& in, std::string& out)> make;
    long n;
    // Bytes the program's data must hold, given n and the size of the input.
    std::function<long(long n, long input_bytes)> held = [](long, long) { return 0L; };
    // The bytes of data that peak memory is compared with (letters, the line); 0 for none.
    std::function<long(long n, long input_bytes)> data = [](long, long) { return 0L; };
};

struct Timing
{
    double seconds;
    long peak_kib;
};

std::string bin_dir;
// A folder of this run's own (two runs at once each time their own files),
// in memory where the machine has it, so that the disk does not time the runs.
std::string work_dir;

// Removed however the run ends: a failed one exits through std::exit too.
void remove_work_dir()
{
    std::error_code ignored;
    std::filesystem::remove_all(work_dir, ignored);
}

std::string make_work_dir()
{
    std::string pattern = std::filesystem::is_directory("/dev/shm") ? "/dev/shm/konzol-bench.XXXXXX"
                                                                    : "/tmp/konzol-bench.XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::perror(pattern.c_str());
        std::exit(1);
    }
    std::atexit(remove_work_dir);
    return pattern;
}

void put_file(const std::string& path, const std::string& text)
{
    std::ofstream f(path, std::ios::binary);
    f << text;
    if (!f) {
        std::perror(path.c_str());
        std::exit(1);
    }
}

bool same_files(const std::string& a, const std::string& b)
{
    std::ifstream fa(a, std::ios::binary);
    std::ifstream fb(b, std::ios::binary);
    static char ba[1 << 16], bb[1 << 16];
    while (fa && fb) {
        fa.read(ba, sizeof ba);
        fb.read(bb, sizeof bb);
        if (fa.gcount() != fb.gcount() || !std::equal(ba, ba + fa.gcount(), bb))
            return false;
    }
    return !fa && !fb;
}

Timing timed(const std::vector<std::string>& argv, const std::string& in, const std::string& out)
{
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDIN_FILENO, in.c_str(), O_RDONLY, 0);
    // Emptied here, so that the time to drop the last run's output is not timed.
    if (::truncate(out.c_str(), 0) != 0 && errno != ENOENT) {
        std::perror(out.c_str());
        std::exit(1);
    }
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT, 0644);
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = ::posix_spawnp(&pid, args[0], &files, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    int status = 0;
    rusage usage{};
    if (spawned == 0)
        ::wait4(pid, &status, 0, &usage);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    if (spawned != 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed with status %d\n", argv[0].c_str(), status);
        std::exit(1);
    }
    return {took.count(), usage.ru_maxrss};
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const auto m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

struct Measured
{
    double program, floor, ratio;
    long held_bytes;
    double held_floor, held_ratio;
    long peak_kib;
    long data_bytes;
};

// The workload's input and the output expected from it, in files.
void make_files(const Workload& w, long n, const std::string& in_path,
                const std::string& expected_path)
{
    // Made in a child of its own: a child's peak memory starts from its parent's size.
    if (::fork() == 0) {
        std::mt19937 rng(20261220);
        std::string in;
        std::string expected;
        w.make(n, rng, in, expected);
        put_file(in_path, in);
        put_file(expected_path, expected);
        std::_Exit(0);
    }
    int made = 0;
    ::wait(&made);
    if (made != 0)
        std::exit(1);
}

// Runs the command and checks its output.
Timing checked(const std::vector<std::string>& argv, const std::string& name,
               const std::string& in_path, const std::string& expected_path,
               const std::string& out_path)
{
    const Timing t = timed(argv, in_path, out_path);
    if (!same_files(out_path, expected_path)) {
        std::fprintf(stderr, "%s: the output of %s differs from the expected output\n",
                     name.c_str(), argv.back().c_str());
        std::exit(1);
    }
    return t;
}

Measured measure(const Workload& w, long n, int rounds)
{
    const std::string in_path = work_dir + "/" + w.name + ".in";
    const std::string expected_path = work_dir + "/" + w.name + ".expected";
    const std::string out_path = work_dir + "/" + w.name + ".out";
    make_files(w, n, in_path, expected_path);

    const auto input_bytes = static_cast<long>(std::filesystem::file_size(in_path));
    const long held = w.held(n, input_bytes);
    std::vector<double> program, floor, ratio, held_floor, held_ratio;
    long peak = 0;
    for (int r = 0; r < rounds; ++r) {
        const Timing p =
            checked({bin_dir + "/" + w.program}, w.name, in_path, expected_path, out_path);
        const Timing f = timed({bin_dir + "/floor", expected_path}, in_path, out_path);
        const Timing h =
            timed({bin_dir + "/floor", expected_path, std::to_string(held)}, in_path, out_path);
        program.push_back(p.seconds);
        floor.push_back(f.seconds);
        ratio.push_back(p.seconds / f.seconds);
        held_floor.push_back(h.seconds);
        held_ratio.push_back(p.seconds / h.seconds);
        peak = std::max(peak, p.peak_kib);
    }
    return {median(program),    median(floor),      median(ratio), held,
            median(held_floor), median(held_ratio), peak,          w.data(n, input_bytes)};
}

struct Compared
{
    double native, web, ratio;
    // node's own start (node -e 0), and the ratio of the rest of the run.
    double start, past_start;
};

// The module under node against the program built for this machine.
Compared compare_web(const Workload& w, long n, int rounds, const std::string& web_dir)
{
    const std::string in_path = work_dir + "/" + w.name + ".in";
    const std::string expected_path = work_dir + "/" + w.name + ".expected";
    const std::string out_path = work_dir + "/" + w.name + ".out";
    make_files(w, n, in_path, expected_path);
    std::vector<double> native, web, ratio, start, past_start;
    for (int r = 0; r < rounds; ++r) {
        const Timing p =
            checked({bin_dir + "/" + w.program}, w.name, in_path, expected_path, out_path);
        const Timing m = checked({"node", web_dir + "/" + w.program + ".js"}, w.name, in_path,
                                 expected_path, out_path);
        const Timing s = timed({"node", "-e", "0"}, "/dev/null", out_path);
        native.push_back(p.seconds);
        web.push_back(m.seconds);
        ratio.push_back(m.seconds / p.seconds);
        start.push_back(s.seconds);
        past_start.push_back((m.seconds - s.seconds) / p.seconds);
    }
    return {median(native), median(web), median(ratio), median(start), median(past_start)};
}

std::string line(const std::string& s)
{
    return s + "\n";
}

std::string prompts(long n)
{
    std::string s;
    for (long k = 1; k <= n; ++k)
        s += "tomb[" + std::to_string(k) + "]=\n";
    return s;
}

// n numbers over the whole range of int that are no multiples of divisor,
// one to a line, each answered with the refusal.
void refused_non_multiples(long n, std::mt19937& rng, int divisor, const std::string& refusal,
                           std::string& in, std::string& out)
{
    const int most = std::numeric_limits<int>::max() / divisor;
    std::uniform_int_distribution<int> d(-most, most - 1);
    std::uniform_int_distribution<int> off(1, divisor - 1);
    for (long k = 0; k < n; ++k) {
        in += std::to_string(d(rng) * divisor + off(rng)) + "\n";
        out += refusal;
    }
}

// The line of wordlines' input, without its newline.
long line_bytes(long, long input_bytes)
{
    return input_bytes - 1;
}

// The letters of charhits' input: all but the count, the newline after each
// word, and the character with its newline.
long letters(long n, long input_bytes)
{
    return input_bytes - static_cast<long>(std::to_string(n).size() + 1) - n - 2;
}

std::vector<Workload> workloads()
{
    const std::string count = line("adja meg hany elemu legyen a tomb");
    const std::string intro =
        line("ez a progi egy megadott honap es nap sorszamabol kiszamolja hogy az igy megadott "
             "nap hanyadik napja az evnek");
    return {
        {"evenread", "evenread",
         [](long n, std::mt19937& rng, std::string& in, std::string& out) {
             std::uniform_int_distribution<int> d(-1073741824, 1073741823);
             const std::string odd = line("Ez a progi csak paros szamokat enged beolvasni");
             for (long k = 0; k < n; ++k) {
                 in += std::to_string(d(rng) * 2 + 1) + "\n";
                 out += odd;
             }
             in += "-123456\n";
             out += line("A bekerdezett paros szam: -123456");
         },
         2'000'000},
        {"backlist", "backlist",
         [count](long n, std::mt19937& rng, std::string& in, std::string& out) {
             std::uniform_int_distribution<int> d;
             std::vector<int> v(static_cast<std::size_t>(n));
             in += std::to_string(n) + "\n";
             for (auto& x : v) {
                 x = d(rng) - d(rng);
                 in += std::to_string(x) + "\n";
             }
             out += count + prompts(n);
             for (long k = n; k >= 1; --k)
                 out += std::to_string(k) +
                        ". elem: " + std::to_string(v[static_cast<std::size_t>(k - 1)]) + "\n";
             out += line("Hello world!");
         },
         2'000'000, [](long n, long) { return n * static_cast<long>(sizeof(int)); }},
        {"charhits", "charhits",
         [count](long n, std::mt19937& rng, std::string& in, std::string& out) {
             std::uniform_int_distribution<int> len(1, 11);
             std::uniform_int_distribution<int> letter('a', 'z');
             long hits = 0;
             in += std::to_string(n) + "\n";
             for (long k = 0; k < n; ++k) {
                 std::string w(static_cast<std::size_t>(len(rng)), ' ');
                 for (auto& ch : w)
                     ch = static_cast<char>(letter(rng));
                 hits += w.find('q') != std::string::npos;
                 in += w + "\n";
             }
             in += "q\n";
             out += count + prompts(n) + line("adja meg a vizsgalando karaktert") +
                    std::to_string(hits);
         },
         // The letters, each word's length and a pointer to each word.
         1'000'000, [](long n, long input_bytes) { return letters(n, input_bytes) + 9 * n; },
         letters},
        {"wordlines", "wordlines",
         [](long n, std::mt19937& rng, std::string& in, std::string& out) {
             std::uniform_int_distribution<int> len(1, 8);
             std::uniform_int_distribution<int> letter('a', 'z');
             out += line("szo: ");
             for (long k = 0; k < n; ++k) {
                 std::string w(static_cast<std::size_t>(len(rng)), ' ');
                 for (auto& ch : w)
                     ch = static_cast<char>(letter(rng));
                 if (k + 1 < n)
                     w += ' ';
                 in += w;
                 out += w + "\n";
             }
             in += "\n";
             out += line("Hello world!");
         },
         // The line, which the cutting takes over.
         4'000'000, line_bytes, line_bytes},
        {"yearday", "yearday",
         [intro](long n, std::mt19937& rng, std::string& in, std::string& out) {
             std::uniform_int_distribution<int> d(2010, 999999);
             const std::string refused =
                 line("hibas adat") + line("beirhato ertekek:{1900-2009}-ig");
             out += intro + line("kerem adja meg az adott evet") + line("{1900-2009}-ig");
             for (long k = 0; k < n; ++k) {
                 in += std::to_string(d(rng)) + "\n";
                 out += refused;
             }
             in += "2008\n3\n1\n";
             out += line("kerem adja meg a honap sorszamat") + line("{1-12}-ig") +
                    line("kerem adja meg a nap sorszamat") + line("{1-31}-ig") +
                    line("az igy kapott nap 60. napja 2008-nek") + line("Hello world!");
         },
         1'000'000},
        {"tripleread", "tripleread",
         [](long n, std::mt19937& rng, std::string& in, std::string& out) {
             refused_non_multiples(
                 n, rng, 3, line("Ez a progi csak harommal oszthato szamokat enged beolvasni"), in,
                 out);
             in += "999999999\n";
             out += line("A bekerdezett harommal oszthato szam: 999999999");
         },
         1'000'000},
        {"posdivread", "posdivread",
         [](long n, std::mt19937& rng, std::string& in, std::string& out) {
             in += "7\n";
             refused_non_multiples(n, rng, 7,
                                   line("Ez a progi csak n-el oszthato szamokat enged beolvasni"),
                                   in, out);
             in += "-2147483646\n";
             out += line("A bekerdezett n-el oszthato szam: -2147483646");
         },
         1'000'000},
        {"divread", "divread",
         [](long n, std::mt19937& rng, std::string& in, std::string& out) {
             in += "13\n";
             out += line("Add meg az osztot: ");
             refused_non_multiples(
                 n, rng, 13, line("Ez a szam az osztoval kell hogy oszthato legyen"), in, out);
             in += "1300000000\n";
             out += line("A bekerdezett modulussal oszthato szam: 1300000000");
         },
         1'000'000},
        // Refused values are answered with nothing: the output is one line.
        {"bargain", "bargain",
         [](long n, std::mt19937& rng, std::string& in, std::string& out) {
             std::uniform_int_distribution<int> price(-2147483647 - 1, 0);
             std::uniform_int_distribution<int> discount(101, 2147483647);
             std::uniform_int_distribution<int> sign(0, 1);
             for (long k = 0; k < n / 2; ++k)
                 in += std::to_string(price(rng)) + "\n";
             in += "1000\n";
             for (long k = n / 2; k < n; ++k)
                 in += std::to_string(sign(rng) ? discount(rng) : -discount(rng)) + "\n";
             in += "75\n";
             out += line("megeri");
         },
         2'000'000},
    };
}

// The workloads named, in the order given; all of them where none is.
std::vector<Workload> named(const std::vector<Workload>& all, char** first, char** last)
{
    if (first == last)
        return all;
    std::vector<Workload> chosen;
    for (; first != last; ++first) {
        const auto w = std::find_if(all.begin(), all.end(),
                                    [&](const Workload& x) { return x.name == *first; });
        if (w == all.end()) {
            std::fprintf(stderr, "bench: no workload %s\n", *first);
            std::exit(2);
        }
        chosen.push_back(*w);
    }
    return chosen;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::string(argv[1]) == "--check") {
        bin_dir = std::string(argv[0]).substr(0, std::string(argv[0]).find_last_of('/'));
        work_dir = make_work_dir();
        for (const auto& w : workloads()) {
            const std::string in_path = work_dir + "/" + w.name + ".in";
            const std::string expected_path = work_dir + "/" + w.name + ".expected";
            make_files(w, 1000, in_path, expected_path);
            checked({bin_dir + "/" + w.program}, w.name, in_path, expected_path,
                    work_dir + "/" + w.name + ".out");
            std::printf("%s: as expected\n", w.name.c_str());
        }
        return 0;
    }
    const bool web = argc > 2 && std::string(argv[1]) == "--web";
    int next = web ? 3 : 1;
    int rounds = 7;
    if (next < argc && std::isdigit(static_cast<unsigned char>(argv[next][0])))
        rounds = std::max(5, std::atoi(argv[next++]));
    const std::vector<Workload> chosen = named(workloads(), argv + next, argv + argc);
    const std::string self = argv[0];
    bin_dir = self.substr(0, self.find_last_of('/'));
    work_dir = make_work_dir();

    if (web) {
        std::printf("%-10s %9s %9s %9s %6s %12s %6s\n", "workload", "size", "native s", "node s",
                    "ratio", "node start s", "ratio");
        for (const auto& w : chosen) {
            // At the size that makes about 100 MB of input, where node's start is lost in the
            // run, except where the program does little with it (bargain): the second ratio
            // leaves the start out.
            const std::string probe = work_dir + "/" + w.name + ".probe";
            make_files(w, w.n / 10, probe, probe + ".expected");
            const auto bytes = static_cast<double>(std::filesystem::file_size(probe));
            const long n = static_cast<long>(static_cast<double>(w.n / 10) * 100e6 / bytes);
            const Compared c = compare_web(w, n, rounds, argv[2]);
            std::printf("%-10s %9ld %9.4f %9.4f %6.2f %12.4f %6.2f\n", w.name.c_str(), n, c.native,
                        c.web, c.ratio, c.start, c.past_start);
            std::fflush(stdout);
        }
        return 0;
    }

    std::printf("%-10s %9s %9s %8s %6s %8s %9s %6s %8s %9s %7s\n", "workload", "size", "program s",
                "floor s", "ratio", "held MiB", "+held s", "ratio", "peak MiB", "peak/data",
                "growth");
    const auto row = [](const Workload& w, long n, const Measured& m) {
        std::printf("%-10s %9ld %9.4f %8.4f %6.2f %8.1f %9.4f %6.2f %8.1f", w.name.c_str(), n,
                    m.program, m.floor, m.ratio, static_cast<double>(m.held_bytes) / 1048576.0,
                    m.held_floor, m.held_ratio, static_cast<double>(m.peak_kib) / 1024.0);
        if (m.data_bytes > 0)
            std::printf(" %9.2f", static_cast<double>(m.peak_kib) * 1024.0 /
                                      static_cast<double>(m.data_bytes));
        else
            std::printf(" %9s", "");
    };
    for (const auto& w : chosen) {
        const Measured small = measure(w, w.n / 10, rounds);
        const Measured full = measure(w, w.n, rounds);
        row(w, w.n / 10, small);
        std::printf("\n");
        row(w, w.n, full);
        std::printf(" %7.2f\n", full.program / small.program);
        std::fflush(stdout);
    }
    return 0;
}
