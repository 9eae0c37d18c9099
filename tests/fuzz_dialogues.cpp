// Fuzzes the nine dialogues in process: each program's own main runs on the
// fuzzer's bytes through a system seam of this file's, and must write exactly
// what a plain model of its dialogue writes, on standard output and standard
// error, end with the same status, and leave its input where the model's
// reads stop. Each model is written on the reader's plain model, from the
// dialogue as a person sees it.
//
// The first byte's low four bits are the program's tag, which is its own for
// good: a program added takes a free one, and no case comes to run another
// program than the one it was made for. The second byte gives the size of the pieces the
// input comes in, whether it can be peeked at, and the failure met, if any:
// reading fails where the input ends, or writing fails at a byte the third
// gives. The rest is the input.
#include "console/console.hpp"
#include "console/host.hpp"
#include "console/system.hpp"
#include "konzol-check/dialogues.hpp"
#include "program_list.hpp"
#include "reader_model.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// What one run leaves: the streams, the status, and where the input was
// handed back (unknown where reading or writing failed).
struct Ending
{
    std::string out;
    std::string err;
    int status;
    std::optional<std::size_t> used;
    bool operator==(const Ending&) const = default;
};

// The process as the seam shows it to one run.
struct Process
{
    std::string_view input;
    std::size_t chunk;
    bool peekable;
    bool read_fails;      // where the input ends, reading fails
    std::size_t out_room; // bytes standard output takes before writing fails
    std::size_t at;       // bytes of input handed out
    std::size_t handed_back;
    std::string out;
    std::string err;
} process;

struct Exited
{
    int status;
};

} // namespace

namespace console::system {

void prepare() {}

bool read_input(char* buf, std::size_t cap, std::size_t& got)
{
    if (process.at == process.input.size() && process.read_fails)
        return false;
    got = std::min({process.chunk, cap, process.input.size() - process.at});
    std::memcpy(buf, process.input.data() + process.at, got);
    process.at += got;
    return true;
}

std::size_t peek_input(char* buf, std::size_t cap, std::size_t skip)
{
    if (!process.peekable)
        return 0;
    const std::size_t from = std::min(process.at + skip, process.input.size());
    const std::size_t n = std::min(cap, process.input.size() - from);
    std::memcpy(buf, process.input.data() + from, n);
    return n;
}

std::size_t input_left()
{
    return process.peekable ? process.input.size() - process.at : 0;
}

// From where the reads have got to, as lseek does: a second hand-back would
// give back more.
void hand_back_input(std::size_t unread)
{
    process.at -= unread;
    process.handed_back = process.at;
}

bool write_all(Stream stream, const char* data, std::size_t size)
{
    if (stream == Stream::error) {
        process.err.append(data, size);
        return true;
    }
    const std::size_t n = std::min(size, process.out_room - process.out.size());
    process.out.append(data, n);
    return n == size;
}

void prepare_memory(char*, std::size_t) {}

void exit(int status)
{
    throw Exited{status};
}

} // namespace console::system

namespace {

// The program's own dialogue, on the seam.
Ending run(int (*program)())
{
    process.at = 0;
    process.handed_back = 0;
    process.out.clear();
    process.err.clear();
    dialogues::restart();
    int status = 0;
    try {
        status = program();
        console::host::finish();
    } catch (const Exited& e) {
        status = e.status;
    }
    return {process.out, process.err, status, process.handed_back};
}

// A model's side of the dialogue: the reads, by the reader's model, and the
// writes, which end it once they pass the room standard output has.
class Plain
{
  public:
    struct NoInput
    {
    };
    struct Full
    {
    };

    Plain(std::string input, bool read_fails, std::size_t room)
        : in(std::move(input), read_fails), room_(room)
    {
    }

    // nullopt for a token that is no 32-bit integer.
    std::optional<long long> integer()
    {
        const Outcome o = in.integer();
        if (o.got == console::Got::end)
            throw NoInput{};
        if (o.got == console::Got::unreadable)
            return std::nullopt;
        return o.value;
    }

    std::string word() { return in.word().text; }

    char character()
    {
        const Outcome o = in.character();
        if (o.got == console::Got::end)
            throw NoInput{};
        return static_cast<char>(o.value);
    }

    std::string line() { return in.line().text; }

    void write(const std::string& s)
    {
        out += s;
        if (out.size() > room_)
            throw Full{};
    }
    void line(const std::string& s) { write(s + "\n"); }

    Model in;
    std::string out;

  private:
    std::size_t room_;
};

std::string str(long long v)
{
    return std::to_string(v);
}

bool multiple(long long a, long long b)
{
    return b == 0 ? a == 0 : a % b == 0;
}

// A value is asked for until one passes the test; each one that does not is
// answered with the complaint.
long long ask(Plain& p, bool (*test)(long long), const std::string& complaint)
{
    for (;;) {
        const auto v = p.integer();
        if (v && test(*v))
            return *v;
        p.line(complaint);
    }
}

void evenread_model(Plain& p)
{
    const long long a = ask(
        p, [](long long v) { return v % 2 == 0; },
        "Ez a progi csak paros szamokat enged beolvasni");
    p.line("A bekerdezett paros szam: " + str(a));
}

void tripleread_model(Plain& p)
{
    const long long a = ask(
        p, [](long long v) { return v % 3 == 0; },
        "Ez a progi csak harommal oszthato szamokat enged beolvasni");
    p.line("A bekerdezett harommal oszthato szam: " + str(a));
}

void posdivread_model(Plain& p)
{
    const long long n = ask(
        p, [](long long v) { return v > 0; }, "Pozitiv szamot adj meg az osztonak");
    for (;;) {
        const auto v = p.integer();
        if (v && multiple(*v, n)) {
            p.line("A bekerdezett n-el oszthato szam: " + str(*v));
            return;
        }
        p.line("Ez a progi csak n-el oszthato szamokat enged beolvasni");
    }
}

void divread_model(Plain& p)
{
    std::optional<long long> divisor;
    while (!divisor) {
        p.line("Add meg az osztot: ");
        divisor = p.integer();
    }
    for (;;) {
        const auto v = p.integer();
        if (v && multiple(*v, *divisor)) {
            p.line("A bekerdezett modulussal oszthato szam: " + str(*v));
            return;
        }
        p.line("Ez a szam az osztoval kell hogy oszthato legyen");
    }
}

// The count of backlist and charhits: asked for with the prompt until it is
// a number of at least 0.
long long count(Plain& p)
{
    for (;;) {
        p.line("adja meg hany elemu legyen a tomb");
        const auto v = p.integer();
        if (v && *v >= 0)
            return *v;
    }
}

void backlist_model(Plain& p)
{
    const long long n = count(p);
    std::vector<long long> values;
    for (long long i = 1; i <= n; ++i) {
        std::optional<long long> v;
        while (!v) {
            p.line("tomb[" + str(i) + "]=");
            v = p.integer();
        }
        values.push_back(*v);
    }
    for (long long i = n; i >= 1; --i)
        p.line(str(i) + ". elem: " + str(values[static_cast<std::size_t>(i - 1)]));
    p.line("Hello world!");
}

void bargain_model(Plain& p)
{
    std::optional<long long> price;
    while (!price || *price <= 0)
        price = p.integer();
    std::optional<long long> discount;
    while (!discount || *discount < 0 || *discount > 100)
        discount = p.integer();
    if (*discount > 50)
        p.line("megeri");
}

void yearday_model(Plain& p)
{
    const auto in_range = [&](long long low, long long high) {
        const std::string range = "{" + str(low) + "-" + str(high) + "}-ig";
        p.line(range);
        for (;;) {
            const auto v = p.integer();
            if (v && *v >= low && *v <= high)
                return *v;
            p.line("hibas adat");
            p.line("beirhato ertekek:" + range);
        }
    };
    const long long days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    p.line("ez a progi egy megadott honap es nap sorszamabol kiszamolja hogy az igy megadott "
           "nap hanyadik napja az evnek");
    p.line("kerem adja meg az adott evet");
    const long long year = in_range(1900, 2009);
    p.line("kerem adja meg a honap sorszamat");
    const long long month = in_range(1, 12);
    p.line("kerem adja meg a nap sorszamat");
    const long long day = in_range(1, days[month - 1]);
    long long before = 0;
    for (long long m = 1; m < month; ++m)
        before += days[m - 1];
    p.line("az igy kapott nap " + str(before + day) + ". napja " + str(year) + "-nek");
    p.line("Hello world!");
}

void charhits_model(Plain& p)
{
    const long long n = count(p);
    std::vector<std::string> words;
    for (long long i = 1; i <= n; ++i) {
        p.line("tomb[" + str(i) + "]=");
        words.push_back(p.word());
    }
    p.line("adja meg a vizsgalando karaktert");
    const char c = p.character();
    long long hits = 0;
    for (const auto& w : words)
        hits += w.find(c) != std::string::npos;
    p.write(str(hits));
}

void wordlines_model(Plain& p)
{
    p.line("szo: ");
    const std::string a = p.line();
    // Each piece ends after a blank; the last also where the line does.
    std::string piece;
    for (std::size_t i = 0; i < a.size(); ++i) {
        piece += a[i];
        if (a[i] == ' ') {
            p.line(piece);
            piece.clear();
        }
        if (i + 1 == a.size())
            p.line(piece);
    }
    p.line("Hello world!");
}

Ending plain(void (*model)(Plain&), std::string input, bool read_fails, std::size_t room)
{
    Plain p(std::move(input), read_fails, room);
    try {
        model(p);
        return {p.out, "", 0, p.in.used()};
    } catch (const Plain::NoInput&) {
        return {p.out, "hiba: varatlanul veget ert a bemenet\n", 1, p.in.used()};
    } catch (const Model::Unreadable&) {
        return {p.out, "hiba: a bemenet nem olvashato\n", 1, std::nullopt};
    } catch (const Plain::Full&) {
        return {p.out.substr(0, room), "hiba: a kimenet nem irhato\n", 1, std::nullopt};
    }
}

struct Program
{
    const char* name;
    unsigned tag; // below tags
    int (*program)();
    void (*model)(Plain&);
};

constexpr unsigned tags = 16;

constexpr Program models[] = {
    {"evenread", 0, evenread::main, evenread_model},
    {"tripleread", 1, tripleread::main, tripleread_model},
    {"posdivread", 2, posdivread::main, posdivread_model},
    {"divread", 3, divread::main, divread_model},
    {"backlist", 4, backlist::main, backlist_model},
    {"bargain", 5, bargain::main, bargain_model},
    {"yearday", 6, yearday::main, yearday_model},
    {"charhits", 7, charhits::main, charhits_model},
    {"wordlines", 8, wordlines::main, wordlines_model},
};

static_assert(harness::names_every_program(models, [](const Program& d) { return d.name; }),
              "models must hold every program in PROGRAMS, in its order");

constexpr bool tags_are_each_ones_own()
{
    for (std::size_t i = 0; i < std::size(models); i++) {
        for (std::size_t k = 0; k < i; k++) {
            if (models[i].tag == models[k].tag)
                return false;
        }
        if (models[i].tag >= tags)
            return false;
    }
    return true;
}
static_assert(tags_are_each_ones_own(), "a tag below 16 that no other program has");

// The program a case is made for; none where its tag is no program's.
const Program* model_of(const std::uint8_t* data, std::size_t size)
{
    if (size < 3)
        return nullptr;
    for (const Program& d : models) {
        if (d.tag == data[0] % tags)
            return &d;
    }
    return nullptr;
}

void show(const char* who, const Ending& e)
{
    std::fprintf(stderr, "%s: status %d, used %lld, stderr \"%s\", %zu bytes out:\n%s\n", who,
                 e.status, e.used ? static_cast<long long>(*e.used) : -1LL, e.err.c_str(),
                 e.out.size(), e.out.c_str());
}

} // namespace

extern "C" const char* KonzolFuzzProgramOf(const std::uint8_t* data, std::size_t size)
{
    const Program* const d = model_of(data, size);
    return d != nullptr ? d->name : "";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const Program* const made_for = model_of(data, size);
    if (made_for == nullptr)
        return 0;
    const Program& d = *made_for;
    const unsigned chunk = data[1] & 15u;
    const unsigned failure = data[1] >> 5;
    const std::string input(reinterpret_cast<const char*>(data + 3), size - 3);
    process.input = input;
    process.chunk = chunk == 0 ? input.size() + 1 : chunk;
    process.peekable = (data[1] & 16u) != 0;
    process.read_fails = failure == 5 || failure == 6;
    // Also without a failure, output stops somewhere: charhits writes the
    // prompt of every word that never came, and its count may be in the billions.
    process.out_room = failure == 7 ? data[2] * std::size_t{4} : std::size_t{1} << 20;

    const Ending want = plain(d.model, input, process.read_fails, process.out_room);
    Ending got = run(d.program);
    if (!want.used)
        got.used.reset();
    if (!(got == want)) {
        std::fprintf(stderr, "%s and its model disagree\n", d.name);
        show("program", got);
        show("model", want);
        std::abort();
    }
    return 0;
}
