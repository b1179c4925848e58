/*
 * Cuts German text into tokens, given as byte ranges of the input, in one pass from left to right.
 * At each non-blank position the loop first tries a web or mail address, then a word or number,
 * then punctuation, and continues where the token found ends. A word grows segment by segment as
 * long as the character between two segments may join them; a last step decides whether a
 * following full stop belongs to it. That step reads the tokens already stored and the start of
 * the current word, so tokens must be stored in text order, each after its end is settled.
 */
#include "german/tokenizer/tokenizer.h"

#include <utf8proc.h>

#include <algorithm>
#include <array>
#include <string>

#include "german/tokenizer/abbreviations.h"

namespace german {
namespace {

enum class Kind { blank, letter, digit, other };

// The defaults also describe the end of the text and an undecodable byte: code 0, one byte long,
// kind other. The size is at least 1, so a loop that adds it moves forward.
struct Char {
  char32_t code = 0;
  int size = 1;
  Kind kind = Kind::other;
  bool lower = false;  // a lower-case letter
};

// Also called on single raw bytes of UTF-8 text: a byte from 0x80 up is `other`, which ends the
// ASCII-only scans for addresses and domains.
Kind ascii_kind(unsigned char c) {
  if (c >= '0' && c <= '9') return Kind::digit;
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return Kind::letter;
  if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') return Kind::blank;
  return Kind::other;
}

// Decodes the character at a byte position and keeps no cursor. Positions past the end are allowed
// and give the default Char, so callers can look ahead without checking bounds first.
class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) {}

  Char at(std::size_t pos) const {
    Char c;
    if (pos >= text_.size()) return c;
    auto byte = static_cast<unsigned char>(text_[pos]);
    if (byte < 0x80) {
      c.code = byte;
      c.kind = ascii_kind(byte);
      c.lower = byte >= 'a' && byte <= 'z';
      return c;
    }
    utf8proc_int32_t code = 0;
    auto size = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text_.data() + pos),
                                 static_cast<utf8proc_ssize_t>(text_.size() - pos), &code);
    if (size <= 0) return c;  // a stray byte: a token of its own
    c.code = static_cast<char32_t>(code);
    c.size = static_cast<int>(size);
    switch (utf8proc_category(code)) {
      case UTF8PROC_CATEGORY_LL:
        c.lower = true;
        c.kind = Kind::letter;
        break;
      case UTF8PROC_CATEGORY_LU:
      case UTF8PROC_CATEGORY_LT:
      case UTF8PROC_CATEGORY_LM:
      case UTF8PROC_CATEGORY_LO:
      // Combining marks count as letters so that an umlaut written as a letter plus U+0308 does
      // not break its word in two.
      case UTF8PROC_CATEGORY_MN:
      case UTF8PROC_CATEGORY_MC:
      case UTF8PROC_CATEGORY_ME:
      case UTF8PROC_CATEGORY_NO:  // "m²", "½"
        c.kind = Kind::letter;
        break;
      case UTF8PROC_CATEGORY_ND:
        c.kind = Kind::digit;
        break;
      // The no-break space is among these and separates tokens; only the thousands rule in word()
      // looks at its code and may keep it inside a number.
      case UTF8PROC_CATEGORY_ZS:
      case UTF8PROC_CATEGORY_ZL:
      case UTF8PROC_CATEGORY_ZP:
        c.kind = Kind::blank;
        break;
      default:
        // Soft hyphen belongs to its word; zero-width space separates.
        if (code == 0xAD) c.kind = Kind::letter;
        if (code == 0x200B || code == 0xFEFF) c.kind = Kind::blank;
        break;
    }
    return c;
  }

  bool alnum_at(std::size_t pos) const {
    Kind k = at(pos).kind;
    return k == Kind::letter || k == Kind::digit;
  }
  bool digit_at(std::size_t pos) const { return at(pos).kind == Kind::digit; }

  std::string_view text_;
};

// One run of letters and digits between two joiners. Joining rules look at the latest run, not the
// whole word: in "A4-5,3" the comma joins because the run before it is "5".
struct Segment {
  std::size_t length = 0;  // code points
  bool letters = false, digits = false;
  bool starts_lower = false;
};

bool is_sign(char32_t c) { return c == '+' || c == '-' || c == 0x2212 || c == 0xB1; }

// Characters after which a plus or minus may still belong to a number, as in "(-5".
bool is_opening(char32_t c) {
  return c == '(' || c == '[' || c == '{' || c == '"' || c == 0x201E || c == 0x201C || c == 0xBB ||
         c == 0xAB || c == '/' || c == 0x201A || c == '\'';
}

constexpr std::array<std::string_view, 12> kDomains = {"de", "at",   "ch", "com", "org", "net",
                                                       "eu", "info", "gv", "edu", "gov", "int"};

constexpr std::array<std::string_view, 16> kMonths = {
    "Januar", "Jänner", "Februar",   "Feber",   "März",     "April",    "Mai", "Juni",
    "Juli",   "August", "September", "Oktober", "November", "Dezember", "Jan", "Dez"};

// Nouns that an ordinal counts ("des 20. Jahrhunderts", "in der 73. Minute").
constexpr std::array<std::string_view, 24> kAfterOrdinal = {
    "Jahrhundert",   "Jahrhunderts", "Jahrtausend", "Minute",  "Runde",      "Platz",
    "Rang",          "Stelle",       "Stock",       "Mal",     "Geburtstag", "Jahrestag",
    "Todestag",      "Spieltag",     "Etappe",      "Liga",    "Klasse",     "Bezirk",
    "Kalenderwoche", "Lebensjahr",   "Auflage",     "Sitzung", "Halbzeit",   "Durchgang"};

// Words after which "5." is an ordinal even before a capital ("am 5. Mai", "der 3. Platz").
constexpr std::array<std::string_view, 44> kBeforeOrdinal = {
    "der",   "die",   "das",     "dem",   "den",   "des",    "am",     "im",     "vom",
    "zum",   "zur",   "beim",    "ins",   "ab",    "bis",    "seit",   "vor",    "nach",
    "jeden", "jedes", "jede",    "einem", "einer", "seinem", "seinen", "seiner", "ihrem",
    "ihren", "ihrer", "unserem", "Der",   "Die",   "Das",    "Dem",    "Den",    "Des",
    "Am",    "Im",    "Vom",     "Zum",   "Zur",   "Ab",     "Bis",    "Seit"};

// Tried before runs of punctuation are gathered, so ":-)" is not cut after its colon.
constexpr std::array<std::string_view, 9> kSmileys = {":-)", ";-)", ":-(", ":-D", ":-P",
                                                      ":)",  ";)",  ":(",  "^^"};

template <std::size_t N>
bool listed(const std::array<std::string_view, N>& table, std::string_view word) {
  for (std::string_view entry : table)
    if (entry == word) return true;
  return false;
}

// Good for one run: run() moves the token list out at the end. The text is only viewed and must
// outlive the object.
class Tokenizer {
 public:
  explicit Tokenizer(std::string_view text) : s_(text), text_(text) {}

  std::vector<TokenSpan> run() {
    tokens_.reserve(text_.size() / 5 + 1);
    std::size_t i = 0;
    while (i < text_.size()) {
      Char c = s_.at(i);
      if (c.kind == Kind::blank) {
        i += c.size;
        continue;
      }
      std::size_t end = special(i);
      if (end == 0) {
        bool signed_number = is_sign(c.code) && s_.digit_at(i + c.size) && sign_may_start(i);
        if (c.kind == Kind::letter || c.kind == Kind::digit || signed_number) {
          // The scan begins after the sign but the token begins at it, so "-3,5" is one token.
          end = word(i, signed_number ? i + c.size : i);
        } else {
          end = punctuation(i, c);
        }
      }
      tokens_.push_back({i, end});
      i = end;
    }
    return std::move(tokens_);
  }

 private:
  // A sign belongs to a number at the start of the text, after a blank or after an opening
  // character; in "5%-3" the hyphen stands alone. The loop steps back over UTF-8 continuation
  // bytes so that the preceding character is decoded from its first byte.
  bool sign_may_start(std::size_t pos) const {
    if (pos == 0) return true;
    std::size_t prev = pos - 1;
    while (prev > 0 && (static_cast<unsigned char>(text_[prev]) & 0xC0) == 0x80) --prev;
    Char p = s_.at(prev);
    return p.kind == Kind::blank || is_opening(p.code);
  }

  // URLs and e-mail addresses; 0 when neither starts here.
  std::size_t special(std::size_t i) const {
    std::string_view rest = text_.substr(i);
    if (rest.starts_with("http://") || rest.starts_with("https://") || rest.starts_with("ftp://") ||
        rest.starts_with("www.")) {
      std::size_t j = i;
      while (j < text_.size()) {
        Char c = s_.at(j);
        if (c.kind == Kind::blank || c.code == '"' || c.code == '<' || c.code == '>' ||
            c.code == 0xBB || c.code == 0xAB || c.code == 0x201C || c.code == 0x201D)
          break;
        j += c.size;
      }
      while (j > i + 4 && std::string_view(".,;:!?)]'").find(text_[j - 1]) != std::string::npos)
        --j;
      return j;
    }
    auto email_char = [](char c) {
      return ascii_kind(static_cast<unsigned char>(c)) == Kind::letter ||
             ascii_kind(static_cast<unsigned char>(c)) == Kind::digit || c == '.' || c == '_' ||
             c == '%' || c == '+' || c == '-';
    };
    // Bounded by the longest local part and domain an address may have, so
    // that long runs of such characters stay linear.
    std::size_t j = i, local_end = std::min(text_.size(), i + 64);
    while (j < local_end && email_char(text_[j])) ++j;
    if (j == i || j >= text_.size() || text_[j] != '@') return 0;
    std::size_t k = j + 1, domain_end = std::min(text_.size(), j + 256);
    bool dot = false;
    while (k < domain_end && email_char(text_[k])) dot |= text_[k++] == '.';
    while (k > j + 1 && text_[k - 1] == '.') --k;
    if (!dot || k <= j + 1 || text_.substr(j + 1, k - j - 1).find('.') == std::string::npos)
      return 0;
    return k;
  }

  // Letters and digits with what may join them; from `from` on (after a sign).
  std::size_t word(std::size_t start, std::size_t from) {
    // Must be set before take_stop(), whose ordinal rules measure the number from here. When
    // take_stop() calls back for the rest of "Dipl.-Ing.", it passes the same start.
    word_start_ = start;
    std::size_t j = from;
    Segment seg;
    bool inner_stop = false;  // "z.B", "U.S"
    // Each turn reads one run, then looks at the joiner and the character after it. At the end of
    // the text the joiner has code 0, matches no case and ends the loop.
    while (true) {
      seg = Segment();
      while (j < text_.size()) {
        Char c = s_.at(j);
        if (c.kind != Kind::letter && c.kind != Kind::digit) break;
        if (seg.length == 0) seg.starts_lower = c.lower;
        (c.kind == Kind::digit ? seg.digits : seg.letters) = true;
        ++seg.length;
        j += c.size;
      }
      Char joiner = s_.at(j);
      std::size_t next = j + joiner.size;
      Char after = s_.at(next);
      bool alnum_after = after.kind == Kind::letter || after.kind == Kind::digit;
      bool digits_only = seg.digits && !seg.letters;
      bool digit_after = after.kind == Kind::digit;
      bool join = false;
      switch (joiner.code) {
        case '-':
        case 0x2010:  // hyphen
          if (alnum_after) {
            join = true;
          } else if (seg.letters && joiner.code == '-' &&
                     (after.kind == Kind::blank || after.code == ',' || after.code == '/' ||
                      next >= text_.size())) {
            // The hyphen stays with the word, and take_stop() is not needed since no full stop can
            // follow here.
            return next;  // a truncation: "Finanz- und Bildungsressort"
          }
          break;
        case 0x2013:  // en dash in a range of numbers
          join = digits_only && digit_after;
          break;
        case ',':
        case ':':
          join = digits_only && digit_after;
          break;
        case '/':
          // "1/2", "km/h", "SPD/FDP-Fraktion"; spaced slashes stand alone.
          join = (digits_only && digit_after) || (seg.letters && after.kind == Kind::letter);
          break;
        case ' ':
        case 0xA0:
        case 0x202F:
        case 0x2009:
          // "340 000": a group of three digits after a blank is a thousands group.
          join = digits_only && seg.length <= 3 && thousands_group(next);
          break;
        // Between digits the stop joins dates and grouped numbers ("17.12", "1.000"). Between
        // letters the abbreviation test comes first, because it also sets inner_stop, which makes
        // take_stop() keep the final stop: in "z.B." the "B" is followed by a stop, so "z" and "B"
        // join and the last stop is taken too.
        case '.':
          if (digits_only && digit_after) {
            join = true;
          } else if (seg.letters && after.kind == Kind::letter && abbreviation_chain(next)) {
            join = inner_stop = true;
          } else if (seg.letters && after.kind == Kind::letter && domain_follows(next)) {
            join = true;
          }
          break;
        // When the clitic "'s" is left off here, the main loop arrives at the apostrophe next and
        // punctuation() makes the two characters one token.
        case '\'':
        case 0x2019:
          if (digits_only && digit_after) {
            join = true;  // "1'200"
          } else if (seg.letters && after.kind == Kind::letter) {
            // "geht's" and "Donner's" split before "'s" as the treebanks do; "O'Neill" stays.
            join = !(after.code == 's' && !s_.alnum_at(next + 1));
          }
          break;
        // Joins only when neither side starts in lower case: "A&B" is one token, "a&b" three.
        case '&':
          join = seg.letters && !seg.starts_lower && after.kind == Kind::letter && !after.lower;
          break;
        default:
          break;
      }
      if (!join) break;
      j = next;
    }
    return take_stop(start, j, inner_stop);
  }

  // Exactly three digits must follow and then no further digit or letter: "340 000" joins, but in
  // "5 2023" the digits "202" are followed by "3", so the two numbers stay apart. It steps byte by
  // byte, so only ASCII digits form a group.
  bool thousands_group(std::size_t pos) const {
    for (std::size_t k = 0; k < 3; ++k)
      if (!s_.digit_at(pos + k)) return false;
    Char after = s_.at(pos + 3);
    return after.kind != Kind::digit && after.kind != Kind::letter;
  }

  // A stop right after a run of 1-4 letters that is itself followed by a stop
  // ("z.B.", "d.h.", "U.S.A.").
  bool abbreviation_chain(std::size_t pos) const {
    std::size_t j = pos, letters = 0;
    while (j < text_.size()) {
      Char c = s_.at(j);
      if (c.kind != Kind::letter) break;
      ++letters;
      j += c.size;
    }
    // The length limit keeps apart sentences that lack a blank: in "Ende.Danach." the second word
    // has six letters and does not join.
    return letters >= 1 && letters <= 4 && j < text_.size() && text_[j] == '.';
  }

  // The whole run of ASCII letters must be a listed domain with nothing attached. The check after
  // the run rejects words that merely begin like one: in "abc.atü" the run stops at "ü", which is
  // a letter, so "at" does not count.
  bool domain_follows(std::size_t pos) const {
    std::size_t j = pos;
    while (j < text_.size() && ascii_kind(static_cast<unsigned char>(text_[j])) == Kind::letter)
      ++j;
    if (s_.alnum_at(j) || (j < text_.size() && text_[j] == '.' && s_.alnum_at(j + 1))) return false;
    return listed(kDomains, text_.substr(pos, j - pos));
  }

  // The stop after a word joins it for abbreviations, initials and ordinals.
  std::size_t take_stop(std::size_t start, std::size_t end, bool inner_stop) {
    // Returns `end` unchanged when the stop is to become a token of its own, otherwise the
    // position after it or after whatever a hyphen adds.
    if (end >= text_.size() || text_[end] != '.') return end;
    if (end + 1 < text_.size() && text_[end + 1] == '.') return end;  // "..."
    std::string_view w = text_.substr(start, end - start);
    // "Dr.-Ing.": the part after an abbreviation's hyphen decides.
    std::size_t joined = w.rfind(".-");
    // For "Dipl.-Ing." the first stop is taken because "Dipl" is listed, the hyphen sends the scan
    // back to word(), and the second call sees "Dipl.-Ing", whose tail "Ing" is listed as well.
    bool abbreviated_tail =
        joined != std::string_view::npos && is_abbreviation(w.substr(joined + 2));
    bool take = inner_stop || is_abbreviation(w) || abbreviated_tail || single_letter(w) ||
                (is_abbreviation_before_number(w) && number_follows(end + 1)) ||
                (ordinal_shape(w) && ordinal_context(end + 1));
    if (!take) return end;
    ++end;
    // "Dipl.-Ing." is one word.
    if (end < text_.size() && text_[end] == '-' && s_.at(end + 1).kind == Kind::letter)
      return word(start, end + 1);
    return end;
  }

  // Finds the word's position from its data pointer, so `w` must be a view into text_. Comparing
  // byte sizes lets a two-byte letter such as "Ä" pass as an initial.
  bool single_letter(std::string_view w) const {
    Char c = s_.at(static_cast<std::size_t>(w.data() - text_.data()));
    return c.kind == Kind::letter && static_cast<std::size_t>(c.size) == w.size();
  }

  std::size_t skip_blanks(std::size_t pos) const {
    while (pos < text_.size()) {
      Char c = s_.at(pos);
      if (c.kind != Kind::blank) break;
      pos += c.size;
    }
    return pos;
  }

  // Blanks are optional and may include line breaks; at the end of the text the answer is false.
  bool number_follows(std::size_t pos) const { return s_.digit_at(skip_blanks(pos)); }

  // "5", "12", "100" or a day and month "17.12".
  static bool ordinal_shape(std::string_view w) {
    // Digits since the last stop. Before a stop there may be one or two, at the end up to three,
    // or two in a date. So "17.12" passes, "1.000" fails on its last group, and "2023" fails on
    // its fourth digit, which leaves a stop after a year to the sentence.
    std::size_t group = 0;
    bool date = false;
    for (char c : w) {
      if (c == '.') {
        if (group == 0 || group > 2) return false;
        group = 0;
        date = true;
      } else if (c >= '0' && c <= '9') {
        if (++group > 3) return false;
      } else {
        return false;
      }
    }
    return group > 0 && (!date || group <= 2);
  }

  // Only blanks between the last line break (or the text's start) and pos.
  bool starts_line(std::size_t pos) const {
    while (pos > 0) {
      char c = text_[pos - 1];
      if (c == '\n') return true;
      if (c != ' ' && c != '\t' && c != '\r') return false;
      --pos;
    }
    return true;
  }

  // Decides whether the stop after a number marks an ordinal; `after_stop` is the byte behind it.
  // The number itself is not yet in tokens_, so the last stored token is the word before it. In
  // "die 2. Mannschaft" the word "die" settles it; in "Er wurde 3. Danach" neither neighbour is
  // listed, so the stop becomes its own token.
  bool ordinal_context(std::size_t after_stop) const {
    // "Müller (73.) traf", "(18./41.)": a minute or a rank in brackets.
    if (after_stop < text_.size() && (text_[after_stop] == ')' || text_[after_stop] == '/'))
      return true;
    if (after_stop >= text_.size() || s_.at(after_stop).kind != Kind::blank) return false;
    // "2. Neue Regeln ..." numbering a list item at the start of a line.
    std::size_t number_start = word_start_;
    if (starts_line(number_start) && text_[after_stop] == ' ') return true;
    std::size_t q = skip_blanks(after_stop);
    if (q >= text_.size()) return false;
    // A line break after the stop ends a heading or list item, not an ordinal.
    if (text_.substr(after_stop, q - after_stop).find('\n') != std::string_view::npos) return false;
    Char c = s_.at(q);
    // A lower-case word or a digit shows that the sentence goes on. A capital proves nothing,
    // since it may be a noun or a new sentence, so the tests below look at the words themselves.
    if (c.lower || c.kind == Kind::digit) return true;
    if (c.kind != Kind::letter) return false;
    std::size_t e = q;
    while (e < text_.size() && s_.at(e).kind == Kind::letter) e += s_.at(e).size;
    std::string_view next = text_.substr(q, e - q);
    if (listed(kMonths, next) || listed(kAfterOrdinal, next)) return true;
    if (tokens_.empty()) return false;
    std::string_view previous = token(tokens_.size() - 1);
    if (listed(kBeforeOrdinal, previous)) return true;
    // "... fest. 2. Neue Regeln ...": a list item's number after a stop.
    bool item = previous == "." || previous == "!" || previous == "?" || previous == ":";
    // The difference is the number's length without its stop, so list items have at most two
    // digits: "2" gives 1 and passes, "100" gives 3 and does not.
    if (item && after_stop - 1 - word_start_ <= 2) return true;
    // "im 18. und 19. Jahrhundert"
    bool linked = previous == "und" || previous == "oder" || previous == "bis" || previous == "-" ||
                  previous == "–" || previous == ",";
    // A linking word counts only if the token before it is itself an ordinal that kept its stop.
    // In "im 18. und 19. Kapitel" the stored "18." carries over to "19."; after a plain "18 und"
    // it would not.
    if (!linked || tokens_.size() < 2) return false;
    std::string_view before = token(tokens_.size() - 2);
    return before.size() > 1 && before.back() == '.' &&
           ordinal_shape(before.substr(0, before.size() - 1));
  }

  std::string_view token(std::size_t k) const {
    return text_.substr(tokens_[k].begin, tokens_[k].end - tokens_[k].begin);
  }

  // The order matters: the clitic and the smileys are tested before runs, which would otherwise
  // take only their first character. A clitic must end after the "s", so the quote in "'sagt"
  // stands alone.
  std::size_t punctuation(std::size_t i, Char c) const {
    std::size_t end = i + c.size;
    if ((c.code == '\'' || c.code == 0x2019) && end < text_.size() && text_[end] == 's' &&
        !s_.alnum_at(end + 1))
      return end + 1;  // the clitic "'s"
    for (std::string_view smiley : kSmileys)
      if (text_.substr(i, smiley.size()) == smiley) return i + smiley.size();
    // Runs of stops, hyphens or doubled quotes are one token: "...", "--", "''".
    if (c.code == '.' || c.code == '-' || c.code == '\'' || c.code == '`') {
      while (end < text_.size() && static_cast<char32_t>(text_[end]) == c.code) ++end;
    }
    // Other characters are not gathered: "!!" yields two tokens, which the sentence splitter puts
    // back into one sentence.
    return end;
  }

  Scanner s_;
  std::string_view text_;
  // Holds everything left of the scan position; ordinal_context() reads its last two entries.
  std::vector<TokenSpan> tokens_;
  std::size_t word_start_ = 0;  // start of the word being scanned
};

}  // namespace

// The spans are ascending and do not overlap, and only blanks lie between them. Empty or all-blank
// text gives an empty list.
std::vector<TokenSpan> tokenize(std::string_view text) { return Tokenizer(text).run(); }

}  // namespace german
