/*
 * Holds the German word lists that give a word its direction, up (1) or down (-1), and brings
 * tokens and compounds into the forms those lists use. The lists by direction and part of speech
 * are the source; the joined word lists, the common verb table and the change dictionary are built
 * out of them, so a word is added in one place. Tables are function-local statics, built at first
 * use and constant afterwards, so one can be built from another without regard to order. lemmatize
 * reads the finished dictionary to reduce a token, and decompound reduces a compound to the listed
 * word it ends with.
 */
#include "patterns/change_lexicon.h"

#include <algorithm>

#include "base/regex.h"
#include "base/unicode.h"
#include "parse/tree_queries.h"
#include "patterns/internal/change_lexicon.h"

namespace quantivo {

namespace {

bool starts_with(std::string_view text, std::string_view prefix) {
  return text.starts_with(prefix);
}

bool ends_with(std::string_view text, std::string_view suffix) { return text.ends_with(suffix); }

// Drops the roles and copies the words in the table's own order.
std::vector<std::string> keys(const RoleTable& table) {
  std::vector<std::string> words;
  for (const auto& [word, role] : table) words.push_back(word);
  return words;
}

// Joins the parts in the order given and keeps duplicates.
std::vector<std::string> concatenated(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> words;
  for (const auto& part : parts) words.insert(words.end(), part.begin(), part.end());
  return words;
}

}  // namespace

// --- Increase words ----------------------------------------------------------

const std::vector<std::string>& increase_nouns() {
  // "Inflationsrate" and "Verstädterungsrate" have to be listed whole: "Inflation" and
  // "Verstädterung" are no entries, so decompound does not strip "rate" from them. "Anstiegsrate"
  // needs no entry, since it comes down to "Anstieg".
  static const std::vector<std::string> words{"Anhebung",
                                              "Anstieg",
                                              "Aufschlag",
                                              "Aufstockung",
                                              "Aufwertung",
                                              "Ausweitung",
                                              "Erhöhung",
                                              "Erholung",
                                              "Expansion",
                                              "Gewinn",
                                              "Heraufsetzung",
                                              "Inflationsrate",
                                              "Mehr",
                                              "Mehrung",
                                              "Plus",
                                              "Sprung",
                                              "Steigerung",
                                              "Umsatzplus",
                                              "Umsatzwachstum",
                                              "Verbesserung",
                                              "Vergrößerung",
                                              "Vermehrung",
                                              "Verstädterungsrate",
                                              "Verstärkung",
                                              "Verteuerung",
                                              "Wachstum",
                                              "Zunahme",
                                              "Zuwachs"};
  return words;
}

// The role is the dependency label of what changes: "sb" when the subject itself moves (die Preise
// steigen), "oa" when the verb moves its object (die Preise steigern). change_with_mit accepts a
// verb without an object only if its role is "sb", so a wrong role here loses or invents changes
// there.
const RoleTable& increase_verbs() {
  static const RoleTable table(
      {{"anheben", "oa"},       {"ankurbeln", "oa"},     {"anspringen", "sb"},
       {"ansteigen", "sb"},     {"anwachsen", "sb"},     {"anziehen", "sb"},
       {"aufbessern", "oa"},    {"aufschlagen", "sb"},   {"aufstocken", "oa"},
       {"aufwerten", "oa"},     {"ausbauen", "oa"},      {"ausweiten", "oa"},
       {"bessern", "oa"},       {"emporschießen", "sb"}, {"erholen", "sb"},
       {"erhöhen", "oa"},       {"expandieren", "sb"},   {"gewinnen", "sb"},
       {"heben", "oa"},         {"heraufsetzen", "oa"},  {"hinaufsetzen", "oa"},
       {"hinzugewinnen", "sb"}, {"hochschießen", "sb"},  {"hochschnellen", "sb"},
       {"hochschrauben", "oa"}, {"hochsetzen", "oa"},    {"hochspringen", "sb"},
       {"hochtreiben", "oa"},   {"klettern", "sb"},      {"mehren", "sb"},
       {"potenzieren", "oa"},   {"steigen", "sb"},       {"steigern", "oa"},
       {"überschätzen", "oa"},  {"übertreffen", "sb"},   {"verbessern", "oa"},
       {"vergrößern", "oa"},    {"vermehren", "oa"},     {"verstärken", "oa"},
       {"verteuern", "oa"},     {"vorrücken", "sb"},     {"wachsen", "sb"},
       {"zulegen", "sb"},       {"zunehmen", "sb"}});
  return table;
}

// Adverbs, comparatives and signs, which carry no role. Lower-case "mehr" and "plus" stand beside
// the nouns "Mehr" and "Plus" because contains compares case.
const std::vector<std::string>& other_increase_words() {
  static const std::vector<std::string> words{"aufwärts", "mehr",    "plus",   "+",      "positiv",
                                              "bergauf",  "darüber", "hinauf", "herauf", "rauf"};
  return words;
}

// --- Decrease words ----------------------------------------------------------

const std::vector<std::string>& decrease_nouns() {
  static const std::vector<std::string> words{
      "Abnahme",      "Abfall",          "Abschlag",      "Abschwächung", "Abschwung",
      "Absenkung",    "Absturz",         "Abwertung",     "Ausfall",      "Dezimierung",
      "Drosselung",   "Einbruch",        "Einbuße",       "Einschnitt",   "Einsparung",
      "Entgang",      "Ermäßigung",      "Ersparnis",     "Fall",         "Herabsetzung",
      "Kursrutsch",   "Kürzung",         "Minderung",     "Minus",        "Nachlass",
      "Niedergang",   "Rabatt",          "Reduktion",     "Reduzierung",  "Rückfall",
      "Rückgang",     "Schrumpfung",     "Schwund",       "Senkung",      "Sturz",
      "Verbilligung", "Verfall",         "Verkleinerung", "Verlust",      "Verminderung",
      "Verringerung", "Verschlechterung"};
  return words;
}

// Roles as in increase_verbs. Separable verbs are listed with their particle in front
// (zurückgehen), the form lemmatize builds from "ging ... zurück".
const RoleTable& decrease_verbs() {
  static const RoleTable table(
      {{"abflachen", "sb"},      {"abnehmen", "sb"},       {"abrutschen", "sb"},
       {"absacken", "sb"},       {"abschalten", "oa"},     {"abschwächen", "sb"},
       {"absenken", "oa"},       {"absinken", "sb"},       {"abstürzen", "sb"},
       {"abwerten", "oa"},       {"beschneiden", "oa"},    {"dezimieren", "oa"},
       {"drosseln", "oa"},       {"einbrechen", "sb"},     {"einbüßen", "sb"},
       {"ermäßigen", "oa"},      {"fallen", "sb"},         {"herabmindern", "oa"},
       {"herabsetzen", "oa"},    {"heruntergehen", "sb"},  {"herunterschrauben", "oa"},
       {"heruntersetzen", "oa"}, {"kürzen", "oa"},         {"mindern", "oa"},
       {"nachgeben", "sb"},      {"nachlassen", "sb"},     {"reduzieren", "oa"},
       {"schmälern", "oa"},      {"schrumpfen", "sb"},     {"senken", "oa"},
       {"sinken", "sb"},         {"sparen", "sb"},         {"schwinden", "sb"},
       {"stürzen", "sb"},        {"unterschätzen", "oa"},  {"verbilligen", "oa"},
       {"verkleinern", "oa"},    {"verlieren", "sb"},      {"vermindern", "oa"},
       {"verringern", "oa"},     {"verschlechtern", "oa"}, {"wegfallen", "sb"},
       {"zurückgehen", "sb"},    {"zurückschrauben", "oa"}});
  return table;
}

const std::vector<std::string>& other_decrease_words() {
  // The minus sign is listed twice, as the ASCII hyphen and as U+2212, since text may use either
  // and the two are different strings.
  static const std::vector<std::string> words{"abwärts",    "minus",      "-",        "\u2212",
                                              "weniger",    "geringer",   "negativ",  "bergab",
                                              "rückläufig", "rückgängig", "darunter", "hinab",
                                              "hinunter",   "herab",      "herunter", "runter"};
  return words;
}

// --- Derived tables ----------------------------------------------------------

const RoleTable& change_verbs() {
  // Both directions in one table, for callers that need a verb's role and not its direction. The
  // entries are copied, so the two source tables stay intact.
  static const RoleTable table = [] {
    std::vector<RoleTable::Entry> entries(decrease_verbs().begin(), decrease_verbs().end());
    entries.insert(entries.end(), increase_verbs().begin(), increase_verbs().end());
    return RoleTable(std::move(entries));
  }();
  return table;
}

const std::vector<std::string>& decrease_words() {
  static const std::vector<std::string> words =
      concatenated({decrease_nouns(), keys(decrease_verbs()), other_decrease_words()});
  return words;
}

const std::vector<std::string>& increase_words() {
  static const std::vector<std::string> words =
      concatenated({increase_nouns(), keys(increase_verbs()), other_increase_words()});
  return words;
}

// The one table that maps a word to its sign: "Anstieg" and "steigen" give 1, "Verlust" and
// "sinken" give -1. lemmatize and decompound read it, so building it must not call either of them,
// or its initialisation would enter itself.
const PolarityTable& change_dictionary() {
  static const PolarityTable table = [] {
    std::vector<PolarityTable::Entry> entries;
    for (const auto& word : increase_words()) entries.emplace_back(word, 1);
    for (const auto& word : decrease_words()) entries.emplace_back(word, -1);
    return PolarityTable(std::move(entries));
  }();
  return table;
}

// --- Other tables ------------------------------------------------------------

const PhrasalTable& phrasal_change_verbs() {
  // Each entry gives the label of the child that holds the change noun, then a pattern for where
  // the amount stands. phrasal_change_noun tries the pattern on the text of the percent word's
  // head and on the percent word's own label. In "Der Rückgang belief sich auf 5 Prozent" the head
  // "auf" fits the pattern and the "sb" child "Rückgang" is the change. The second string is
  // compiled as a regular expression, so "oa|mo" means either label.
  static const PhrasalTable table({
      {"abschätzen", {"oa", "auf"}},
      {"ausfallen", {"sb", "mit"}},
      {"ausmachen", {"sb", "oa"}},
      {"belaufen", {"sb", "auf"}},
      {"betragen", {"sb", "oa|mo"}},
      {"beziffern", {"oa", "auf"}},
      {"liegen", {"sb", "bei"}},
      {"schätzen", {"oa", "auf"}},
      {"sein", {"sb", "pd"}},
      {"summieren", {"sb", "auf"}},
  });
  return table;
}

// Base forms that end in "er" without being comparatives, such as "teuer" or "sicher"; the ending
// alone would not tell them from "höher".
const std::vector<std::string>& pseudo_comparatives() {
  static const std::vector<std::string> words{
      "achtziger", "ander",    "bieder",    "bitter",  "dreißiger", "düster",    "finster",
      "fünfziger", "geheuer",  "hager",     "heiser",  "heiter",    "lauter",    "lecker",
      "leer",      "locker",   "mager",     "makaber", "munter",    "neunziger", "nieder",
      "ocker",     "peripher", "sauber",    "sauer",   "schier",    "schwanger", "schwer",
      "sechziger", "sicher",   "siebziger", "tapfer",  "teuer",     "ungeheuer", "unlauter",
      "vierziger", "wacker",   "zwanziger"};
  return words;
}

// Comparatives that point down although they are comparatives: "niedriger" means less, where
// "höher" means more. They are listed uninflected, so "niedrigere" is not an entry itself.
const std::vector<std::string>& negative_adjectives() {
  static const std::vector<std::string> words{"billiger",   "geringer",  "günstiger", "kleiner",
                                              "knapper",    "kürzer",    "langsamer", "niedriger",
                                              "schlechter", "schwächer", "seltener",  "tiefer"};
  return words;
}

// Adverbs that are a direction by themselves. Their signs agree with those in the change
// dictionary, and a change to one must be made in both places.
const PolarityTable& directions() {
  static const PolarityTable table(
      {{"aufwärts", 1}, {"abwärts", -1}, {"bergauf", 1}, {"bergab", -1}});
  return table;
}

// Words that give a direction inside a phrase, as in "nach oben" or "in die Höhe". Apart from
// "Plus" and "Minus" they are not in the change dictionary, because alone they state no change.
const PolarityTable& directional_pp() {
  static const PolarityTable table({{"oben", 1},
                                    {"unten", -1},
                                    {"Höhe", 1},
                                    {"Tiefe", -1},
                                    {"Keller", -1},
                                    {"Plus", 1},
                                    {"Minus", -1}});
  return table;
}

// Keyed by the exact form in the text, and consulted by lemmatize before the dictionary and the
// parser's lemma. A verb's entry gives the bare verb: "sackten" becomes "sacken", and a particle
// "ab" then makes it "absacken", which decrease_verbs lists.
const WordTable<std::string>& lemma_exceptions() {
  static const WordTable<std::string> table({{"brachen", "brechen"},
                                             {"gaben", "geben"},
                                             {"gelegen", "liegen"},
                                             {"sackten", "sacken"},
                                             {"schalten", "schalten"},
                                             {"wiederholt", "wiederholen"},
                                             {"Punkte", "Punkt"},
                                             {"Punkten", "Punkt"},
                                             {"Franken", "Franken"},
                                             {"Prozentpunkte", "Prozentpunkt"},
                                             {"Prozentpunkten", "Prozentpunkt"},
                                             {"Tariferhöhungen", "Tariferhöhung"},
                                             {"Wachstumsverluste", "Wachstumsverlust"}});
  return table;
}

// --- Operations --------------------------------------------------------------

namespace {

// Whether the word is one of the separable verb particles (*an, ab, zu,
// zurück, hinauf* ...), which alone join the verb in its base form.
bool is_separable_particle(std::string_view word) {
  static const std::vector<std::string> particles = {
      "ab",        "an",      "auf",      "aus",      "bei",    "da",     "dar",    "davon",
      "durch",     "ein",     "empor",    "entgegen", "fehl",   "fest",   "fort",   "frei",
      "gegenüber", "heim",    "her",      "herab",    "heran",  "herauf", "heraus", "herbei",
      "herein",    "herüber", "herum",    "herunter", "hervor", "hin",    "hinab",  "hinauf",
      "hinaus",    "hinein",  "hinüber",  "hinunter", "hinzu",  "hoch",   "los",    "mit",
      "nach",      "nieder",  "statt",    "teil",     "um",     "unter",  "voran",  "voraus",
      "vor",       "vorbei",  "vorwärts", "weg",      "weiter", "wieder", "zu",     "zurück",
      "zusammen",  "über",    "zurecht",  "bereit",   "kennen", "kaputt", "offen",  "zuvor"};
  // Lower-cased first, so a capitalised particle is recognised too.
  return contains(particles, to_lower(word));
}

}  // namespace

// Tests the ending, so compounds count as well: "Arbeitslosenquote" ends with "quote". Plurals are
// listed for lemmas that were left in the plural. states_rate_level uses this to read a sign
// before the amount as part of a rate's level, not as a change.
bool is_rate_noun(std::string_view lemma) {
  static const std::vector<std::string> endings = {"rate",     "raten",     "quote",   "quoten",
                                                   "rendite",  "renditen",  "zins",    "zinsen",
                                                   "zinssatz", "inflation", "teuerung"};
  const std::string lower = to_lower(lemma);
  return std::ranges::any_of(
      endings, [&lower](const std::string& ending) { return lower.ends_with(ending); });
}

// Exact and case-sensitive; a caller that wants to ignore case lowers the word first.
bool contains(const std::vector<std::string>& words, std::string_view word) {
  return std::find(words.begin(), words.end(), word) != words.end();
}

std::string lemmatize(MaybeToken token) {
  // An absent token gives an empty string, so the result of a search can be passed in unchecked.
  if (!token) return "";
  // "gefallen" is a form of "fallen" only with "sein" (ist gefallen); with
  // "haben" it is the verb "gefallen" (hat gefallen).
  if (token->text() == "gefallen" && !token->is_root() && starts_with(token->head().tag(), "V"))
    return lemmatize(token->head()) == "sein" ? "fallen" : "gefallen";

  // The order matters: an exception overrides all else, and a word of the change dictionary stays
  // as written, so that "weniger" or "+" is not replaced by a parser lemma the dictionary lacks.
  // Only other words take the parser's lemma.
  std::string lemma;
  if (const auto* exception = lemma_exceptions().find(token->text()))
    lemma = *exception;
  else if (change_dictionary().contains(token->text()))
    lemma = token->text();
  else
    lemma = token->lemma();

  // A separable particle belongs to the verb: stieg ... an -> ansteigen. Only
  // a word of that closed class is one (*stieg die Zahl derer* has none).
  if (starts_with(token->tag(), "VV")) {
    for (Token child : token->children()) {
      // The particle tag alone is not enough: the child must also hang as "svp" or "mo" and belong
      // to the closed list. The first child that passes is used and the search stops, so at most
      // one particle is joined.
      if (child.tag() == "PTKVZ" && (child.dep() == "svp" || child.dep() == "mo") &&
          is_separable_particle(child.text())) {
        lemma = child.text() + lemma;
        break;
      }
    }
  }
  return lemma;
}

// True for "wird geschätzt": the foot of the verb phrase is a past participle directly under a
// form of "werden". In "ist gestiegen" the participle hangs under "sein", so the answer is false.
bool is_passive(Token verb) {
  MaybeToken foot = vp_foot(verb);
  return foot && foot->tag() == "VVPP" && lemmatize(foot->head()) == "werden";
}

// Returns the first token of the span that fits, in text order and whatever the order of the
// candidates. Without compounds the lemma must equal a candidate, case included. With compounds it
// only has to end with one, ignoring case, and unlike in decompound no minimum length is asked of
// the part before it.
MaybeToken find_lemma(const Document& document, const Span& span,
                      const std::vector<std::string>& candidates, bool with_compounds) {
  std::vector<std::string> lowered;
  if (with_compounds)
    for (const auto& candidate : candidates) lowered.push_back(to_lower(candidate));
  for (Token token : span.tokens(document)) {
    std::string lemma = lemmatize(token);
    if (!with_compounds) {
      if (contains(candidates, lemma)) return token;
      continue;
    }
    std::string lower = to_lower(lemma);
    for (const auto& candidate : lowered)
      if (ends_with(lower, candidate)) return token;
  }
  return std::nullopt;
}

namespace {

// A base form prepared for the suffix test of `decompound`.
struct BaseForm {
  // Points into the caller's list or table, which must outlive the prepared forms.
  const std::string* word;
  std::string lower;
  // Counted in characters, not bytes, so an umlaut counts once in the length test.
  std::size_t length;
};

std::vector<BaseForm> prepared(const std::vector<const std::string*>& words) {
  std::vector<BaseForm> forms;
  forms.reserve(words.size());
  for (const std::string* word : words)
    forms.push_back({word, to_lower(*word), utf8_length(*word)});
  return forms;
}

std::vector<BaseForm> prepared(const std::vector<std::string>& words) {
  std::vector<const std::string*> pointers;
  for (const auto& word : words) pointers.push_back(&word);
  return prepared(pointers);
}

std::vector<BaseForm> prepared(const PolarityTable& table) {
  std::vector<const std::string*> pointers;
  for (const auto& [word, polarity] : table) pointers.push_back(&word);
  return prepared(pointers);
}

// Works in three steps: strip a forecast or rate ending, drop everything up to the last hyphen,
// then look for a base form at the end. A word that no step fits comes back unchanged. `is_base`
// is the exact lookup in the same words that `base_forms` holds.
template <class IsBase>
std::string decompound_with(std::string_view word, const std::vector<BaseForm>& base_forms,
                            IsBase is_base) {
  std::string result(word);
  // Forecasts and rates of a change word: Wachstumsprognose -> Wachstum.
  for (std::string_view suffix : {"prognose", "rate"}) {
    if (!ends_with(result, suffix)) continue;
    std::string stem = result.substr(0, result.size() - suffix.size());
    // The ending goes only if a base form is left, with or without the linking "s".
    // "Wachstumsprognose" leaves "Wachstums", which is no base, and then "Wachstum", which is;
    // "Inflationsrate" leaves neither and stays whole.
    if (is_base(stem))
      result = stem;
    else if (ends_with(stem, "s") && is_base(stem.substr(0, stem.size() - 1)))
      result = stem.substr(0, stem.size() - 1);
  }
  // Greedy, so it reaches the last hyphen: "Prozent-Plus" becomes "Plus". At least one character
  // must precede the hyphen, which keeps a lone "-" intact.
  static const Regex before_last_hyphen(".+-");
  result = before_last_hyphen.replace_all(result, "");

  // The first base form the word ends with, when enough stands before it to
  // be a word of its own: Kursgewinn -> Gewinn, but Notfall stays.
  std::string lower = to_lower(result);
  std::size_t length = utf8_length(result);
  // At least four characters must precede the base form. "Kursgewinn" has 10, more than 6 + 3, and
  // gives "Gewinn"; "Notfall" has 7, not more than 4 + 3. A listed word can be shortened too:
  // "Umsatzwachstum" gives "Wachstum". The first fitting entry wins, so the order of the base
  // forms decides between several.
  for (const auto& base : base_forms)
    if (length > base.length + 3 && ends_with(lower, base.lower)) return *base.word;
  return result;
}

}  // namespace

// Prepares the whole list again on each call, which costs time when called for many words.
std::string decompound(std::string_view word, const std::vector<std::string>& base_forms) {
  return decompound_with(word, prepared(base_forms),
                         [&](const std::string& stem) { return contains(base_forms, stem); });
}

std::string decompound(std::string_view word, const PolarityTable& base_forms) {
  // The change dictionary is the usual base; prepare it once.
  static const std::vector<BaseForm> dictionary = prepared(change_dictionary());
  auto is_base = [&](const std::string& stem) { return base_forms.contains(stem); };
  // Compared by address, not by content: only the change dictionary itself uses the forms prepared
  // once. Another table is prepared on each call. The stored pointers stay valid because the
  // dictionary is a static that is never changed.
  if (&base_forms == &change_dictionary()) return decompound_with(word, dictionary, is_base);
  return decompound_with(word, prepared(base_forms), is_base);
}

}  // namespace quantivo
