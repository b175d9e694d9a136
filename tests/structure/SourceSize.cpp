/*
 * Measures source files and finds their function bodies by matching braces, without parsing C++.
 * Check reads the files below a root, counts their lines and hands each text to Functions. That
 * first blanks whatever could hold a misleading brace, then walks the text, takes the head in
 * front of each '{' and lets Classify decide whether the block is entered, recorded or skipped.
 * Blanking keeps the length and the newlines, so an offset in the blanked text gives the line in
 * the original.
 */
#include "structure/SourceSize.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

namespace source_size {
namespace {

// The cast is needed because isalnum is undefined for negative values, which bytes from 0x80 up
// have where char is signed.
bool IsIdent(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Whether the quote at `i` closes a number such as 1'000 rather than opening a character.
bool IsDigitSeparator(std::string_view s, size_t i) {
    if (i == 0 || i + 1 >= s.size() || !std::isalnum(static_cast<unsigned char>(s[i - 1])) ||
        !std::isalnum(static_cast<unsigned char>(s[i + 1])))
        return false;
    // Walks back to the start of the token. In 1'000 it starts with the digit 1, so the quote is a
    // separator; in u'a' it starts with u, so the quote opens a character.
    size_t start = i;
    while (start > 0 && (IsIdent(s[start - 1]) || s[start - 1] == '\'' || s[start - 1] == '.')) --start;
    return std::isdigit(static_cast<unsigned char>(s[start])) != 0;
}

// The text with comments, literals and preprocessor lines turned into spaces; newlines stay so
// that positions keep their line.
std::string Blank(std::string_view in) {
    std::string out(in);
    auto blank = [&](size_t from, size_t to) {
        for (size_t k = from; k < to && k < out.size(); ++k)
            if (out[k] != '\n') out[k] = ' ';
    };
    bool lineStart = true;
    size_t i = 0;
    while (i < in.size()) {
        const char c = in[i];
        if (c == '\n') {
            lineStart = true;
            ++i;
            continue;
        }
        // A '#' starts a directive only when nothing but white space precedes it on its line. A
        // backslash right before the newline carries the directive on, so a macro of several lines
        // is blanked whole.
        if (lineStart && c == '#') {
            size_t end = i;
            while (end < in.size() && !(in[end] == '\n' && in[end - 1] != '\\')) ++end;
            blank(i, end);
            i = end;
            continue;
        }
        if (c != ' ' && c != '\t' && c != '\r') lineStart = false;
        if (c == '/' && i + 1 < in.size() && in[i + 1] == '/') {
            const size_t end = std::min(in.find('\n', i), in.size());
            blank(i, end);
            i = end;
        } else if (c == '/' && i + 1 < in.size() && in[i + 1] == '*') {
            const size_t close = in.find("*/", i + 2);
            // A comment that never closes blanks the rest of the text.
            const size_t end = close == std::string_view::npos ? in.size() : close + 2;
            blank(i, end);
            i = end;
        } else if (c == '"' && i > 0 && in[i - 1] == 'R' && (i < 2 || !IsIdent(in[i - 2]) || in[i - 2] == '8' ||
                                                             in[i - 2] == 'L' || in[i - 2] == 'u' || in[i - 2] == 'U')) {
            // A raw string ends only at ')', its delimiter and a quote: for R"x(})x" that is )x",
            // so the brace inside is blanked. Without an opening '(' or that ending, the rest of
            // the text is blanked. The condition above keeps a name that merely ends in R, such as
            // VAR, from counting as a prefix.
            const size_t open = in.find('(', i);
            const std::string close = ")" + std::string(in.substr(i + 1, open - i - 1)) + "\"";
            const size_t at = open == std::string_view::npos ? std::string_view::npos : in.find(close, open);
            const size_t end = at == std::string_view::npos ? in.size() : at + close.size();
            blank(i, end);
            i = end;
        } else if (c == '"' || (c == '\'' && !IsDigitSeparator(in, i))) {
            // A backslash skips the character after it, so \" does not end the literal. The skip
            // can pass the end of the text, hence the min below. An unclosed literal stops at its
            // newline.
            size_t end = i + 1;
            while (end < in.size() && in[end] != c && in[end] != '\n') end += in[end] == '\\' ? 2 : 1;
            end = std::min(end + 1, in.size());
            blank(i, end);
            i = end;
        } else {
            ++i;
        }
    }
    return out;
}

// Matches whole words only: "class" is not found in "classes" or "my_class".
bool HasWord(std::string_view s, std::string_view word) {
    for (size_t at = s.find(word); at != std::string_view::npos; at = s.find(word, at + 1)) {
        const bool before = at == 0 || !IsIdent(s[at - 1]);
        const bool after = at + word.size() >= s.size() || !IsIdent(s[at + word.size()]);
        if (before && after) return true;
    }
    return false;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// The head with a leading `template <...>` removed.
std::string_view WithoutTemplate(std::string_view head) {
    head = Trim(head);
    // Loops because a member template defined outside its class template has two lists. "template
    // <class T> T Twice(T v)" becomes "T Twice(T v)"; left in place, the word class would make
    // Classify take the function for a class.
    while (head.substr(0, 8) == "template" && (head.size() == 8 || !IsIdent(head[8]))) {
        size_t k = head.find('<');
        if (k == std::string_view::npos) return head;
        int depth = 0;
        for (; k < head.size(); ++k) {
            if (head[k] == '<') ++depth;
            if (head[k] == '>' && --depth == 0) break;
        }
        head = Trim(head.substr(std::min(k + 1, head.size())));
    }
    return head;
}

// Where the parameter list of the function a head declares opens: the first '(' outside angle
// brackets that follows a name. npos when the head declares no function.
size_t ParameterListOpen(std::string_view head) {
    int angles = 0;
    for (size_t k = 0; k < head.size(); ++k) {
        const char c = head[k];
        // Only a '<' right after a name opens a template list, and not after the word operator,
        // where it belongs to the name. The '(' in std::function<void(int)> is thus passed over,
        // since angles is 1 there.
        if (c == '<' && k > 0 && IsIdent(head[k - 1]) && !HasWord(head.substr(0, k), "operator")) ++angles;
        if (c == '>' && angles > 0) --angles;
        // An '=' before any parameter list means a variable with a value, as in auto kF = [](int
        // v); operator== is exempt.
        if (c == '=' && angles == 0 && !HasWord(head.substr(0, k), "operator")) return std::string_view::npos;
        if (c != '(' || angles > 0) continue;
        size_t p = k;
        while (p > 0 && std::isspace(static_cast<unsigned char>(head[p - 1]))) --p;
        if (p > 0 && (IsIdent(head[p - 1]) || std::string_view("=!<>+-*/%&|^~[]").find(head[p - 1]) !=
                                                   std::string_view::npos)) {
            // A ']' before the '(' is a lambda's capture list unless the head names operator[].
            if (head[p - 1] == ']' && !HasWord(head.substr(0, p), "operator")) return std::string_view::npos;
            return k;
        }
        return std::string_view::npos;
    }
    return std::string_view::npos;
}

// The function's name before its parameter list, with its qualifiers and an `operator` word;
// `start` is where it begins in the head.
std::string NameBefore(std::string_view head, size_t open, size_t& start) {
    auto isNameChar = [](char c) { return IsIdent(c) || c == ':' || c == '~'; };
    size_t end = open;
    while (end > 0 && std::isspace(static_cast<unsigned char>(head[end - 1]))) --end;
    start = end;
    while (start > 0 && isNameChar(head[start - 1])) --start;
    // For "operator bool" the walk back stops at bool, and for "operator==" it does not move at
    // all, so the start is set to the word operator. The second walk then adds qualifiers such as
    // Box:: in front of it.
    const size_t op = head.rfind("operator", end);
    if (op != std::string_view::npos && (op == 0 || !IsIdent(head[op - 1])) && op < start + 1 &&
        head.substr(op, end - op).find_first_of("(),;") == std::string_view::npos) {
        start = op;
        while (start > 0 && isNameChar(head[start - 1])) --start;
    }
    std::string name;
    for (char c : head.substr(start, end - start)) {
        if (!std::isspace(static_cast<unsigned char>(c)))
            name += c;
        else if (!name.empty() && name.back() != ' ')
            name += ' ';
    }
    return name;
}

// Expects `open` at the opening character. Returns s.size() when the block never closes, so
// callers clamp the result before slicing past it.
size_t MatchingClose(std::string_view s, size_t open, char o, char c) {
    int depth = 0;
    for (size_t k = open; k < s.size(); ++k) {
        if (s[k] == o) ++depth;
        if (s[k] == c && --depth == 0) return k;
    }
    return s.size();
}

enum class Head { Container, Function, Other };

// Sets `name` and `nameAt` only when it returns Function; `nameAt` counts from the start of
// rawHead.
Head Classify(std::string_view rawHead, std::string& name, size_t& nameAt) {
    const std::string_view head = WithoutTemplate(rawHead);
    const size_t open = ParameterListOpen(head);
    const std::string_view beforeParams = open == std::string_view::npos ? head : head.substr(0, open);
    // The "C" of extern "C" was blanked as a string, so only the word extern is left.
    if (HasWord(head, "namespace") || Trim(head) == "extern") return Head::Container;
    // Must come before the class test, because "enum class" holds both words.
    if (HasWord(beforeParams, "enum")) return Head::Other;
    // Looks only in front of the parameters, so void F(struct P* p) stays a function.
    if (HasWord(beforeParams, "class") || HasWord(beforeParams, "struct") || HasWord(beforeParams, "union"))
        return head.find('=') == std::string_view::npos ? Head::Container : Head::Other;
    if (open == std::string_view::npos) return Head::Other;
    size_t start = 0;
    name = NameBefore(head, open, start);
    if (name.empty()) return Head::Other;
    // The head is a view into rawHead, so the distance between their starts is the length of the
    // template prefix removed.
    nameAt = static_cast<size_t>(head.data() - rawHead.data()) + start;
    return Head::Function;
}

int LineAt(std::string_view text, size_t pos) {
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(pos), '\n'));
}

}  // namespace

std::vector<Function> Functions(std::string_view raw) {
    // The heads below are views into this string, so it must not change during the scan; the names
    // returned are copies.
    const std::string text = Blank(raw);
    std::vector<Function> out;
    std::vector<bool> containers;  // the namespaces and classes the scan is inside
    size_t headStart = 0;
    int parens = 0;  // inside the head being read
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '(') ++parens;
        if (c == ')' && parens > 0) --parens;
        if (c == ';' && parens == 0) headStart = i + 1;
        // In balanced text only the ends of containers arrive here, since other blocks are jumped
        // over whole.
        if (c == '}') {
            if (!containers.empty()) containers.pop_back();
            headStart = i + 1;
            parens = 0;
        }
        if (c != '{') continue;
        const size_t close = MatchingClose(text, i, '{', '}');
        if (parens > 0) {  // a default argument or a braced value inside a parameter list
            i = close;
            continue;
        }
        const std::string_view head(text.data() + headStart, i - headStart);
        std::string name;
        size_t nameAt = 0;
        const Head kind = Classify(head, name, nameAt);
        if (kind == Head::Container) {
            containers.push_back(true);
            headStart = i + 1;
            continue;
        }
        if (kind == Head::Function) {
            // A member initialiser such as `: items_{}` is part of a constructor's head.
            const size_t params = head.find('(', nameAt);
            const size_t paramsClose = params == std::string_view::npos ? head.size() : MatchingClose(head, params, '(', ')');
            const std::string_view tail = Trim(head.substr(std::min(paramsClose + 1, head.size())));
            // In Pool::Pool(int n) : items_{n}, names_{} { the tail ends in a name at the first
            // two braces, so they are initialisers and are skipped with the head kept open. At the
            // third it ends in '}', so the body starts there.
            const bool initList = !tail.empty() && tail[0] == ':' && (tail.size() < 2 || tail[1] != ':');
            if (initList && (IsIdent(tail.back()) || tail.back() == '>')) {
                i = close;
                continue;
            }
            const int first = LineAt(text, headStart + nameAt);
            out.push_back({name, first, LineAt(text, close) - first + 1});
            headStart = close + 1;
        }
        // After a table or an enum the head stays open until its ';', so what follows the brace is
        // not taken for a new declaration.
        i = close;
        if (kind == Head::Function) parens = 0;
    }
    return out;
}

std::string Oversize::ToString() const {
    if (function.empty())
        return file + ": " + std::to_string(lines) + " lines, more than " + std::to_string(limit);
    return file + ":" + std::to_string(line) + ": " + function + " is " + std::to_string(lines) +
           " lines, more than " + std::to_string(limit);
}

std::vector<Oversize> Check(const std::filesystem::path& root, int maxFileLines, int maxFunctionLines) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        const std::string ext = entry.path().extension().string();
        if (entry.is_regular_file() && (ext == ".h" || ext == ".cpp" || ext == ".hpp" || ext == ".inl"))
            files.push_back(entry.path());
    }
    // Directory iteration has no fixed order; sorting makes the report repeatable.
    std::sort(files.begin(), files.end());
    std::vector<Oversize> out;
    for (const auto& path : files) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream buffer;
        buffer << in.rdbuf();
        const std::string text = buffer.str();
        const std::string file = std::filesystem::relative(path, root).generic_string();
        // A last line without a newline still counts: "a\nb" has one newline and two lines, an
        // empty file none.
        int lines = static_cast<int>(std::count(text.begin(), text.end(), '\n'));
        if (!text.empty() && text.back() != '\n') ++lines;
        if (lines > maxFileLines) out.push_back({file, 0, "", lines, maxFileLines});
        for (const Function& f : Functions(text))
            if (f.lines > maxFunctionLines) out.push_back({file, f.line, f.name, f.lines, maxFunctionLines});
    }
    return out;
}

}  // namespace source_size
