/*
 * Turns checked commands into text: excerpts and differences for the terminal, a JUnit XML
 * document, and a web page with its own style and script. Bytes from a program become printable
 * through visible, which part applies to a window of a line for shown_lines and difference. On the
 * way into XML or HTML, text goes through escaped, so that markup characters and broken UTF-8
 * cannot spoil the document. Both writers expect cases and verdicts to share an index, and they
 * write without checking for errors, so the caller has to examine the stream afterwards.
 */
#include "konzol-check/report.hpp"

#include <algorithm>
#include <cctype>
#include <cstddef>

namespace check {

namespace {

// A byte as the C escape \xNN.
std::string hex_escape(unsigned char u)
{
    // The upper four bits pick the first digit and the lower four the second, so the byte 27
    // becomes \x1b. There are two digits even for small values.
    static const char hex[] = "0123456789abcdef";
    return std::string("\\x") + hex[u >> 4] + hex[u & 15];
}

// A last line without a line end counts too: "a\nb" has 2 lines, "a\n" has 1 and the empty text 0.
// shown_lines takes exactly this many lines from Lines.
std::size_t line_count(std::string_view text)
{
    const auto ends = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    return ends + (text.empty() || text.back() == '\n' ? 0 : 1);
}

} // namespace

// Writes the bytes as a C string literal, quotes included, so that spaces at the end, line ends
// and control bytes can be told apart in a report.
std::string visible(std::string_view bytes)
{
    std::string s = "\"";
    bool after_hex = false;
    for (const char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        // A hex escape takes every hex digit after it: such a digit is one too.
        const bool hex_digit = std::isxdigit(u) != 0;
        // The flag stays set over a run of such digits. The byte 1 followed by "ag" becomes
        // \x01\x61g: the a would be read as part of the escape, while the g ends it.
        if (after_hex && hex_digit) {
            s += hex_escape(u);
            continue;
        }
        after_hex = false;
        switch (c) {
        case '\n':
            s += "\\n";
            break;
        case '\t':
            s += "\\t";
            break;
        case '\r':
            s += "\\r";
            break;
        case '\v':
            s += "\\v";
            break;
        case '\f':
            s += "\\f";
            break;
        case '\\':
        case '"':
            s += '\\';
            s += c;
            break;
        default:
            // Everything outside printable ASCII is escaped, DEL and the bytes of UTF-8 sequences
            // included, so two letters that look alike on a screen still show as different.
            if (u < 0x20 || u >= 0x7f) {
                s += hex_escape(u);
                after_hex = true;
            } else {
                s += c;
            }
        }
    }
    return s + "\"";
}

namespace {

// The length of the UTF-8 sequence at the start of text that XML can hold,
// or 0.
std::size_t xml_character(std::string_view text)
{
    // Reads the first byte at once, so text must not be empty; escaped calls this only while bytes
    // are left.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char b = byte(0);
    if (b < 0x80)
        return b >= 0x20 || b == '\t' || b == '\n' || b == '\r' ? 1 : 0;
    // The first byte gives the length. Bytes from 0x80 to 0xc1 get 0: they either continue a
    // sequence or could only begin an overlong one.
    const std::size_t n = b >= 0xf0 ? 4 : b >= 0xe0 ? 3 : b >= 0xc2 ? 2 : 0;
    if (n == 0 || b > 0xf4 || text.size() < n)
        return 0;
    // The shift leaves the bits of the first byte that belong to the character: 5 for two bytes, 4
    // for three, 3 for four. For c3 a9 that is 3, and 3 << 6 | 0x29 gives 0xe9.
    char32_t c = b & (0x7f >> n);
    for (std::size_t i = 1; i < n; i++) {
        if ((byte(i) & 0xc0) != 0x80)
            return 0;
        c = c << 6 | (byte(i) & 0x3f);
    }
    // The smallest character that needs each length, indexed by n. It refuses overlong forms: e0
    // 80 80 decodes to 0, below the 0x800 that three bytes start from. The surrogates, U+FFFE and
    // U+FFFF are refused because XML does not allow them.
    const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    const bool allowed = c >= least[n] && c <= 0x10ffff && !(c >= 0xd800 && c <= 0xdfff) &&
                         c != 0xfffe && c != 0xffff;
    return allowed ? n : 0;
}

// The text as XML's character data or an attribute's value: what XML cannot
// hold, a control byte or bytes that are no UTF-8, written as visible writes it.
std::string escaped(std::string_view text)
{
    std::string s;
    for (std::size_t i = 0; i < text.size(); i++) {
        const char c = text[i];
        const std::size_t n = xml_character(text.substr(i));
        // Only this one byte is escaped, and the next is judged afresh, so a valid character right
        // after a broken sequence is kept.
        if (n == 0) {
            s += hex_escape(static_cast<unsigned char>(c));
            continue;
        }
        if (n > 1) {
            s += text.substr(i, n);
            // The loop's i++ adds the last step past the sequence.
            i += n - 1;
            continue;
        }
        switch (c) {
        case '&':
            s += "&amp;";
            break;
        case '<':
            s += "&lt;";
            break;
        case '>':
            s += "&gt;";
            break;
        case '"':
            s += "&quot;";
            break;
        default:
            s += c;
        }
    }
    return s;
}

} // namespace

namespace {

// What of a line is shown at most, from near its first difference.
constexpr std::size_t shown_bytes = 160;

// The line's bytes from near from, with how many are left out on each side.
std::string part(std::string_view line, std::size_t from)
{
    // A difference in the first 80 bytes is already inside a window that starts at 0. Further on,
    // the window starts 40 bytes before it: from 100 in a line of 300 starts at 60, shows 160
    // bytes and leaves 80 after them. from must not be past the end of the line.
    const std::size_t start = from < shown_bytes / 2 ? 0 : from - shown_bytes / 4;
    std::string s = start > 0 ? "(" + std::to_string(start) + " bytes) " : std::string();
    s += visible(line.substr(start, shown_bytes));
    if (start + shown_bytes < line.size())
        s += " (" + std::to_string(line.size() - start - shown_bytes) + " bytes more)";
    return s;
}

} // namespace

std::string shown_lines(std::string_view text, std::size_t head, std::size_t tail)
{
    if (text.empty())
        return "      (none)\n";
    const std::size_t count = line_count(text);
    std::string s;
    Lines lines(text);
    for (std::size_t i = 0; i < count; i++) {
        const std::string_view line = lines.next();
        // The extra 1 keeps a single line from being replaced by a note that takes a line itself.
        // With head 12 and tail 2, 15 lines are shown whole, while 16 lose two.
        if (i == head && count > head + tail + 1) {
            s += "      (" + std::to_string(count - head - tail) + " lines more)\n";
            // One line of the gap was already taken at the top of the loop, so this takes the
            // others. Of 16 lines it moves i from 12 to 13, and the loop goes on at 14 with the
            // last two.
            for (; i + 1 < count - tail; i++)
                lines.next();
            continue;
        }
        s += "      " + part(line, 0) + "\n";
    }
    return s;
}

std::string shown_input(std::string_view input)
{
    return shown_lines(input, 12, 2);
}

std::string difference(std::string_view expected, std::string_view actual)
{
    if (expected == actual)
        return {};
    Lines want(expected), got(actual);
    std::size_t i = 0;
    std::string_view w, g;
    // Ends because the texts are known to differ, which the test at the top ensures. It relies on
    // next() keeping the line end: "a" and "a\n" have to differ here, and an empty view has to
    // mean that no line is left.
    for (;; i++) {
        w = want.more() ? want.next() : std::string_view();
        g = got.more() ? got.next() : std::string_view();
        if (w != g)
            break;
    }
    std::string s;
    const std::size_t shown = 4;
    // Shows up to four lines in a row from the first difference on, those that agree among them
    // included, and stops early where both texts are used up.
    for (std::size_t k = 0; k < shown && (!w.empty() || !g.empty()); k++, i++) {
        const std::string number = std::to_string(i + 1);
        // Long lines from near where they part.
        const std::size_t from =
            w.empty() || g.empty()
                ? 0
                : static_cast<std::size_t>(
                      std::mismatch(w.begin(), w.end(), g.begin(), g.end()).first - w.begin());
        s += "      line " + number +
             " expected: " + (w.empty() ? std::string("(nothing more)") : part(w, from)) + "\n";
        // The indent grows with the line number, so that both colons stand in the same column and
        // the two lines can be compared by eye.
        s += std::string(14 + number.size(), ' ') +
             "actual: " + (g.empty() ? std::string("(nothing more)") : part(g, from)) + "\n";
        w = want.more() ? want.next() : std::string_view();
        g = got.more() ? got.next() : std::string_view();
    }
    // The loop has already fetched the next pair, so a line still in hand means that more follows.
    if (!w.empty() || !g.empty())
        s += "      ...\n";
    return s;
}

void write_junit(std::FILE* file, std::string_view program, const std::vector<Checked>& checked)
{
    std::fprintf(file, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites name=\"%s\">\n",
                 escaped(program).c_str());
    for (const Checked& c : checked) {
        std::size_t failures = 0;
        double seconds = 0;
        // The time is the sum over the cases, so it can exceed the time that passed where several
        // cases run at once.
        for (const Verdict& v : c.verdicts) {
            failures += v.passed ? 0 : 1;
            seconds += v.seconds;
        }
        const std::string suite = escaped(std::string(program) + ": " + c.command);
        if (!c.error.empty()) {
            // A command that did not start has no verdicts to index, so it is written as a suite
            // with a single case named start that holds the error, and the loop over the cases is
            // skipped.
            std::fprintf(file,
                         "  <testsuite name=\"%s\" tests=\"1\" failures=\"0\" errors=\"1\">\n"
                         "    <testcase classname=\"%s\" name=\"start\">"
                         "<error message=\"%s\"/></testcase>\n  </testsuite>\n",
                         suite.c_str(), suite.c_str(), escaped(c.error).c_str());
            continue;
        }
        std::fprintf(file,
                     "  <testsuite name=\"%s\" tests=\"%zu\" failures=\"%zu\" time=\"%.3f\">\n",
                     suite.c_str(), c.cases.size(), failures, seconds);
        for (std::size_t i = 0; i < c.cases.size(); i++) {
            const Verdict& v = c.verdicts[i];
            // The tag is left open here: a passed case closes it with />, a failed one with > and
            // a failure element inside.
            std::fprintf(file, "    <testcase classname=\"%s\" name=\"%s\" time=\"%.3f\"",
                         suite.c_str(), escaped(c.cases[i].name).c_str(), v.seconds);
            if (v.passed) {
                std::fprintf(file, "/>\n");
                continue;
            }
            std::fprintf(file, ">\n      <failure message=\"%s\">%s</failure>\n    </testcase>\n",
                         escaped(v.why).c_str(), escaped(v.detail).c_str());
        }
        std::fprintf(file, "  </testsuite>\n");
    }
    std::fprintf(file, "</testsuites>\n");
}

namespace {

// Its look, its print, and what sorts it: all in the page, which asks for
// nothing from anywhere, as its policy says.
constexpr const char* page_head =
    R"(<meta http-equiv="Content-Security-Policy" content="default-src 'none'; style-src 'unsafe-inline'; script-src 'unsafe-inline'">
<meta name="viewport" content="width=device-width, initial-scale=1">
<style>
body { font-family: system-ui, sans-serif; margin: 1rem; color: #1a1a1a; background: #fff; }
table { border-collapse: collapse; }
th, td { border: 1px solid #8a8a8a; padding: 0.2rem 0.4rem; vertical-align: top; }
thead th { vertical-align: bottom; background: #f0f0f0; }
th.case span { writing-mode: vertical-rl; transform: rotate(180deg); white-space: nowrap; font-weight: normal; }
tbody th { text-align: left; font-weight: normal; font-family: monospace; }
td.score { text-align: right; white-space: nowrap; }
td.passed { color: #0b6b0b; text-align: center; }
td.failed { color: #a00000; background: #fff0f0; }
summary { cursor: pointer; }
pre { color: #1a1a1a; background: #fff; margin: 0.3rem 0 0; font-size: 0.85rem; }
button { font: inherit; font-weight: bold; background: none; border: 0; padding: 0; cursor: pointer; text-decoration: underline; }
.hidden { position: absolute; width: 1px; height: 1px; overflow: hidden; clip-path: inset(50%); white-space: nowrap; }
@media print { button { text-decoration: none; } td.failed { background: none; } }
</style>
)";

// Works on the data-key, data-command, data-score and aria-sort attributes that write_html puts in
// the table, so a name changed in one has to change in the other. The first click on a button
// sorts upwards, the next one downwards.
constexpr const char* page_script = R"(<script>
'use strict';
// Sorting by a column's button, which says so to a screen reader.
for (const button of document.querySelectorAll('thead button')) {
  button.addEventListener('click', () => {
    const head = button.closest('th');
    const up = head.getAttribute('aria-sort') !== 'ascending';
    for (const th of document.querySelectorAll('thead th[aria-sort]')) th.setAttribute('aria-sort', 'none');
    head.setAttribute('aria-sort', up ? 'ascending' : 'descending');
    const key = button.dataset.key;
    const body = document.querySelector('tbody');
    const rows = [...body.rows];
    rows.sort((a, b) => {
      const order = key === 'score' ? a.dataset.score - b.dataset.score : a.dataset.command.localeCompare(b.dataset.command);
      return up ? order : -order;
    });
    for (const row of rows) body.append(row);
  });
}
// A printed page shows every difference.
addEventListener('beforeprint', () => { for (const d of document.querySelectorAll('details')) d.open = true; });
</script>
)";

} // namespace

std::size_t passed(const Checked& c)
{
    // One that could not start has no verdicts.
    return static_cast<std::size_t>(std::count_if(c.verdicts.begin(), c.verdicts.end(),
                                                  [](const Verdict& v) { return v.passed; }));
}

// Rounds down, so 100 stands only where everything passed: 199 of 200 gives 99. No cases at all
// count as 100, which also avoids a division by 0.
std::size_t percent(std::size_t part, std::size_t whole)
{
    return whole == 0 ? 100 : part * 100 / whole;
}

Totals totals(const std::vector<Checked>& checked)
{
    Totals t;
    for (const Checked& c : checked) {
        const std::size_t p = passed(c);
        // A command that did not start adds nothing here but all its cases to the next sum: beside
        // one that passes 10 of 10, it makes 10 of 20.
        t.passed += p;
        t.cases += c.cases.size();
        t.whole += p == c.cases.size() ? 1 : 0;
    }
    return t;
}

void write_html(std::FILE* file, std::string_view program, const std::vector<Checked>& checked)
{
    const std::string name = escaped(program);
    const Totals all = totals(checked);
    // The head goes in as an argument to %s and not as part of the format, since its style sheet
    // contains a percent sign that fprintf would take for a conversion.
    std::fprintf(file,
                 "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                 "<title>konzol-check: %s</title>\n%s</head>\n<body>\n<main>\n"
                 "<h1>konzol-check: %s</h1>\n"
                 "<p id=\"all\">All: %zu of %zu cases passed (%zu %%); %zu of %zu commands passed "
                 "every case.</p>\n<table>\n<caption>Each command's cases, passed (&#x2713;) or "
                 "failed (&#x2717;, which opens to what differs)</caption>\n<thead>\n<tr>"
                 "<th scope=\"col\" aria-sort=\"none\"><button type=\"button\" "
                 "data-key=\"command\">Command</button></th>"
                 "<th scope=\"col\" aria-sort=\"none\"><button type=\"button\" "
                 "data-key=\"score\">Score</button></th>",
                 name.c_str(), page_head, name.c_str(), all.passed, all.cases,
                 percent(all.passed, all.cases), all.whole, checked.size());
    // Every command has the same cases.
    for (std::size_t i = 0; !checked.empty() && i < checked[0].cases.size(); i++)
        std::fprintf(file, "<th scope=\"col\" class=\"case\"><span>%s</span></th>",
                     escaped(checked[0].cases[i].name).c_str());
    std::fprintf(file, "</tr>\n</thead>\n<tbody>\n");
    for (const Checked& c : checked) {
        const std::string command = escaped(c.command);
        const std::size_t p = passed(c);
        // The score for sorting is the exact share, not the rounded percentage: 198 and 199 of 200
        // both show 99 % but still sort apart.
        std::fprintf(file, "<tr data-command=\"%s\" data-score=\"%.6f\"><th scope=\"row\">%s</th>",
                     command.c_str(),
                     c.cases.empty() ? 1.0
                                     : static_cast<double>(p) / static_cast<double>(c.cases.size()),
                     command.c_str());
        if (!c.error.empty()) {
            // One cell stretches across all the case columns to keep the table's shape. With no
            // cases it is still one column wide, hence the lower limit of 1.
            std::fprintf(file,
                         "<td class=\"score\">0/%zu (0 %%)</td><td class=\"failed\" "
                         "colspan=\"%zu\">cannot be started: %s</td></tr>\n",
                         c.cases.size(), std::max<std::size_t>(c.cases.size(), 1),
                         escaped(c.error).c_str());
            continue;
        }
        std::fprintf(file, "<td class=\"score\">%zu/%zu (%zu %%)</td>", p, c.cases.size(),
                     percent(p, c.cases.size()));
        // The cells have no case names of their own; they match the column headings only because
        // the verdicts keep the order of the cases.
        for (const Verdict& v : c.verdicts) {
            if (v.passed)
                std::fprintf(file, "<td class=\"passed\"><span aria-hidden=\"true\">&#x2713;</span>"
                                   "<span class=\"hidden\">passed</span></td>");
            else
                std::fprintf(file,
                             "<td class=\"failed\"><details><summary><span aria-hidden=\"true\">"
                             "&#x2717;</span><span class=\"hidden\">failed</span></summary>"
                             "<pre>%s\n%s</pre></details></td>",
                             escaped(v.why).c_str(), escaped(v.detail).c_str());
        }
        std::fprintf(file, "</tr>\n");
    }
    // The script comes after the table, because it looks for the buttons as soon as it runs and
    // would find none before they are read.
    std::fprintf(file, "</tbody>\n</table>\n</main>\n%s</body>\n</html>\n", page_script);
}

} // namespace check
