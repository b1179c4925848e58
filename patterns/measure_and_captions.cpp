#include "patterns/measure_and_captions.h"

#include <algorithm>
#include <set>
#include <stdexcept>

#include "base/one_of.h"
#include "base/unicode.h"
#include "parse/tree_queries.h"
#include "patterns/change_lexicon.h"
#include "patterns/internal/measure_and_captions.h"
#include "patterns/percent_recognition.h"

namespace quantivo {
namespace {

// Defined below, where they are explained.
const std::vector<std::string>& measurement_nouns();
const std::vector<std::string>& percent_nouns();
MaybeToken find_topic(Token verb);
MaybeToken relative_antecedent(Token pronoun);

const char* const kDiscrete = "discrete";
const char* const kContinuous = "continuous";

bool has_lemma_in(Token token, const std::vector<std::string>& words) {
  return contains(words, lemmatize(token));
}

bool has_individual_lemma(Token token, const WordLists& words) {
  return words.individuals().contains(lemmatize(token));
}

// The words whose nouns decide the measure: a level's words, or, without
// levels, the whole Document apart from the percent words.
std::vector<Token> measure_words(const Expression& expression, const Document& doc) {
  if (!expression.goal_level.is_empty()) return expression.goal_level.tokens(doc);
  if (!expression.start_level.is_empty()) return expression.start_level.tokens(doc);
  const std::vector<int>& percent = expression.percent.indices();
  std::vector<Token> words;
  for (Token token : doc)
    if (!std::binary_search(percent.begin(), percent.end(), token.index())) words.push_back(token);
  return words;
}

std::string measure_of(const Expression& expression, const Document& doc, const WordLists& lists) {
  const std::vector<Token> words = measure_words(expression, doc);
  for (Token token : words)
    if (has_lemma_in(token, measurement_nouns())) return kContinuous;
  for (Token token : words)
    if (has_individual_lemma(token, lists)) return kDiscrete;
  static const std::vector<std::string> risk_words = {"Risiko", "Wahrscheinlichkeit"};
  if (find_lemma(doc, Span::from_tokens(doc), risk_words, true)) return kDiscrete;
  for (Token token : words) {
    if (!has_lemma_in(token, percent_nouns())) continue;
    // Prozent der Patienten counts people; a bare percentage is an amount
    // unless the list holds the empty text.
    const std::string counted = lemmatize(find_child(token, {.dep = {"ag"}}));
    return lists.individuals().contains(counted) ? kDiscrete : kContinuous;
  }
  return kDiscrete;
}

std::string small_value_text(const Expression& expr, const Document& doc, const WordLists& words) {
  const Span& level = expr.goal_level.is_empty() ? expr.start_level : expr.goal_level;
  for (Token token : level.tokens(doc))
    if (has_individual_lemma(token, words)) return " " + token.text();
  return "";
}

bool below_one(const MaybeNumber& value) { return value && value->value() < 1; }

const std::set<std::string>& phrase_tags() {
  static const std::set<std::string> tags = {"NN", "NE", "FM", "CARD", "KON"};
  return tags;
}

// Units that make a quantity continuous (lemmas), in table order.
const std::vector<std::string>& measurement_nouns() {
  static const std::vector<std::string> words = {
      "$",          "Dollar", "EUR",          "Euro",   "Franken",   "US-Dollar",
      "Won",        "Yen",    "Yuan",         "€",      "Kilogramm", "Kilowattstunde",
      "Kubikmeter", "Meter",  "Quadratmeter", "Stunde", "Tonne",     "km",
      "km²",        "m",      "m³",           "m²",     "m2",        "m3",
      "t"};
  return words;
}

// Lemmas of percent and point words.
const std::vector<std::string>& percent_nouns() {
  static const std::vector<std::string> words = {"%", "Prozent", "Prozentpunkt", "Punkt", "Zähler"};
  return words;
}

}  // namespace

void compute_measure(Expression& expression, const Document& doc, const WordLists& words) {
  expression.measure = measure_of(expression, doc, words);
  caption_small_shares(expression, doc, words);
}

void caption_small_shares(Expression& expression, const Document& doc, const WordLists& words) {
  if (expression.measure != kDiscrete ||
      !(below_one(expression.start_level_value) || below_one(expression.goal_level_value)))
    return;
  const std::string text = small_value_text(expression, doc, words);
  expression.start_caption = "je 1000" + text + " in der Ausgangsgruppe";
  expression.goal_caption = "je 1000" + text + " in der Alternativgruppe";
}

namespace {

// What a comparative, a sign or *über* / *unter* says changed: the subject of
// its clause (*Der Nikkei schloss −1,3 Prozent tiefer*), or in a line without
// a verb the noun before the percent phrase under its percent word (*Nikkei
// −1,3 Prozent*).
MaybeToken compared_noun(Token change_node, Token percent_node) {
  const MaybeToken verb = vp_head(change_node);
  if (verb && is_verb(verb)) {
    const MaybeToken subject = find_subject(*verb);
    if (is_noun(subject)) return subject;
    return is_pronoun(subject) ? resolve_pronoun(*subject) : std::nullopt;
  }
  for (Token child : percent_node.children())
    if (child < percent_node && is_noun(child)) return child;
  return std::nullopt;
}

bool is_sign(Token token) { return is_one_of(token.text(), {"+", "-", "\u2212", "plus", "minus"}); }

// *investierten mehr in Anlagen (+0,9 Prozent)*: the noun right before the
// parenthesis that holds the percent phrase.
MaybeToken noun_before_parenthesis(Token percent_node) {
  for (int k = 1; k <= 4; ++k) {
    const MaybeToken token = percent_node.neighbour(-k);
    if (!token) return std::nullopt;
    if (token->text() == "(") {
      const MaybeToken before = token->neighbour(-1);
      return is_noun(before) ? before : std::nullopt;
    }
    if (token->tag().starts_with("$") && !is_sign(*token)) return std::nullopt;
  }
  return std::nullopt;
}

// The verb of the clause a sign stands in: the tagger may take the sign itself
// for a verb (*legte zu (+2,3 Prozent)*).
MaybeToken clause_verb_of_sign(Token sign) {
  Token current = sign;
  while (!current.is_root()) {
    current = current.head();
    if (is_verb(current) && !is_sign(current)) return current;
  }
  return std::nullopt;
}

MaybeToken noun_of_sign(Token sign, Token percent_node) {
  if (MaybeToken noun = noun_before_parenthesis(percent_node)) return noun;
  const MaybeToken verb = clause_verb_of_sign(sign);
  if (!verb) return std::nullopt;
  const MaybeToken subject = find_subject(*verb);
  if (is_noun(subject)) return subject;
  return is_pronoun(subject) ? resolve_pronoun(*subject) : std::nullopt;
}

// A period or a comparison rather than a place or branch: *im selben
// Zeitraum*, *im Jahresvergleich*, *im Quartalsabstand*.
bool names_a_time(Token noun) {
  static const std::vector<std::string> endings = {
      "jahr", "quartal", "monat", "woche", "zeitraum", "vergleich", "abstand", "schnitt", "zeit"};
  const std::string lemma = to_lower(lemmatize(noun));
  return std::ranges::any_of(
      endings, [&lemma](const std::string& ending) { return lemma.ends_with(ending); });
}

// *Bei der Marge haben wir 0,8 Prozentpunkte verloren*, *wuchs sie um 1,2
// Prozent, im Handel um 0,8*: when the subject is a pronoun the sentence does
// not resolve, the nearest *bei* or *in* phrase before the amount names where
// it changed.
MaybeToken domain_of_amount(Token verb, Token percent_node) {
  MaybeToken found;
  for (Token token : percent_node.sentence()) {
    if (!(token < percent_node)) break;
    if (!token.tag().starts_with("APPR") ||
        !is_one_of(to_lower(token.text()), {"bei", "beim", "in", "im"}))
      continue;
    const MaybeToken kernel = find_child(token, {.dep = {"nk"}});
    if (!kernel || !(is_noun(kernel) || kernel->tag() == "TRUNC") || is_temporal(*kernel) ||
        names_a_time(*kernel))
      continue;
    // Under the verb, also through the conjunction of a list of adjuncts.
    Token above = token.head();
    if (above.tag() == "KON" && !above.is_root()) above = above.head();
    if (above == verb || token.is_ancestor_of(percent_node) ||
        token.head().is_ancestor_of(percent_node))
      found = kernel;
  }
  return found;
}

// *im Kredit- und Versicherungswesen*: the truncated word, the conjunction
// and the noun that completes it.
std::string truncated_coordination(Token truncated) {
  std::vector<int> words = {truncated.index()};
  for (int k = 1; k <= 2; ++k) {
    const MaybeToken next = truncated.neighbour(k);
    if (!(has_tag(next, "KON") || is_noun(next))) break;
    words.push_back(next->index());
    if (is_noun(next)) break;
  }
  return Span::from_tokens(truncated.document(), words).string();
}

// Whether a preposition stands above the Token below its verb.
bool inside_prepositional_phrase(Token token) {
  for (Token current = token; !current.is_root();) {
    current = current.head();
    if (current.tag().starts_with("APPR")) return true;
    if (is_verb(current)) return false;
  }
  return false;
}

// Whether a comma opens the part of the sentence the Token stands in.
bool after_comma(Token token) {
  for (int k = 1;; ++k) {
    const MaybeToken before = token.neighbour(-k);
    if (!before) return false;
    if (before->tag() == "$,") return true;
    if (is_one_of(before->tag(), {"$.", "KON"}) || is_verb(before)) return false;
  }
}

// *Der Umsatz stieg um 5 Prozent, der Gewinn um 3 Prozent*, *Die Einkommen
// sollen um 7 Prozent, die Einnahmen um 1,5 Prozent steigen*: the subject of
// the amount's own part of the sentence, a conjunct (or, for a verb whose
// subject changes, a subject) right before the amount and after the comma or
// conjunction that opens the part.
MaybeToken conjunct_subject_before(Token verb, Token percent_node) {
  const std::string* role = change_verbs().find(lemmatize(verb));
  const bool subject_changes = !role || *role == "sb";
  for (int k = 1;; ++k) {
    const MaybeToken token = percent_node.neighbour(-k);
    if (!token || is_one_of(token->tag(), {"$,", "$.", "KON"}) || is_verb(token))
      return std::nullopt;
    if (is_noun(token) && !inside_prepositional_phrase(*token) &&
        (token->dep() == "cj" || (subject_changes && token->dep() == "sb" && after_comma(*token))))
      return token;
  }
}

}  // namespace

std::string find_title(Token change_node, Token percent_node) {
  return find_title(change_node, percent_node, percent_node);
}

std::string find_title(Token change_node, Token percent_node, Token amount) {
  MaybeToken noun;
  if (is_sign(change_node)) {
    noun = noun_of_sign(change_node, percent_node);
    if (!noun) noun = compared_noun(change_node, percent_node);
  } else if (is_verb(change_node)) {
    if (const MaybeToken own = conjunct_subject_before(change_node, percent_node))
      return conjunct_title(*own);
    noun = topic_noun(change_node);
    // *Sowohl die Mieten (+2,5 Prozent) als auch die Preise (+1,7 Prozent)
    // stiegen*: the amount after one noun of the subject is that noun's.
    if (const MaybeToken before = noun_before_parenthesis(percent_node); before && noun) {
      const std::vector<Token> nouns = conjuncts(*noun);
      if (nouns.size() > 1 && std::ranges::find(nouns, *before) != nouns.end())
        return conjunct_title(*before);
    }
    if (!noun && is_pronoun(find_topic(change_node))) noun = domain_of_amount(change_node, amount);
  } else if (is_noun(change_node)) {
    noun = change_node;
    // *Die Aktie schloss mit 8 Prozent Verlust*: the change noun says how the
    // verb's topic came out.
    const Token above = change_node.head();
    if (change_node.dep() == "nk" && to_lower(above.text()) == "mit" && is_verb(above.head()))
      if (const MaybeToken topic = topic_noun(above.head())) noun = topic;
  } else if (change_node.dep() == "nk" && is_noun(change_node.head())) {
    noun = change_node.head();
  } else {
    noun = compared_noun(change_node, percent_node);
  }
  if (!noun) return "Vergleich";
  if (noun->tag() == "TRUNC") return truncated_coordination(*noun);
  std::vector<int> words = find_phrase(*noun, percent_node, false);
  if (change_node.tag() != "NN") std::erase(words, change_node.index());
  // The amount itself is never part of the title (*8 Prozent Verlust*).
  std::erase(words, percent_node.index());
  for (Token child : percent_node.children())
    if (child.tag() == "CARD") std::erase(words, child.index());
  return Span::from_tokens(change_node.document(), words).string();
}

std::vector<Token> conjuncts(Token noun) {
  std::vector<Token> found = {noun};
  for (Token child : noun.children()) {
    if (child.dep() == "cj" && is_noun(child)) {
      for (Token inner : conjuncts(child)) found.push_back(inner);
    } else if (child.dep() == "cd" && child.tag() == "KON") {
      for (Token conjunct : find_children(child, {.dep = {"cj"}}))
        if (is_noun(conjunct))
          for (Token inner : conjuncts(conjunct)) found.push_back(inner);
    }
  }
  std::ranges::sort(found);
  return found;
}

std::string conjunct_title(Token noun) {
  std::vector<int> words = {noun.index()};
  for (Token child : noun.children()) {
    if (child.tag() == "ADJA") words.push_back(child.index());
    if (child.dep() == "ag" && is_noun(child)) {
      words.push_back(child.index());
      for (Token kernel : find_children(child, {.dep = {"nk"}})) words.push_back(kernel.index());
    }
  }
  return Span::from_tokens(noun.document(), words).string();
}

namespace {

// *sowohl die heimische als auch die ausländische Nachfrage*: an adjective as
// subject stands for the noun of its coordination.
MaybeToken noun_of_elliptic_adjective(Token adjective) {
  for (Token child : adjective.children()) {
    if (child.dep() == "cj" && is_noun(child)) return child;
    if (child.dep() == "cd")
      for (Token conjunct : find_children(child, {.dep = {"cj"}}))
        if (is_noun(conjunct)) return conjunct;
  }
  return std::nullopt;
}

// The subject of the nearest verb above a verb without one: the parser may
// hang a participle away from its finite verb (*war der Umsatz um 0,3 Prozent
// und um 1,0 Prozent gewachsen*).
MaybeToken subject_above(Token verb) {
  for (Token current = verb; !current.is_root();) {
    current = current.head();
    if (is_verb(current)) return find_subject(current);
  }
  return std::nullopt;
}

}  // namespace

MaybeToken topic_noun(Token verb) {
  MaybeToken topic = find_topic(verb);
  if (!topic) topic = subject_above(verb);
  if (topic && topic->tag() == "ADJA") return noun_of_elliptic_adjective(*topic);
  if (is_noun(topic)) return topic;
  if (topic && topic->tag() == "PRELS") return relative_antecedent(*topic);
  return is_pronoun(topic) ? resolve_pronoun(*topic) : std::nullopt;
}

namespace {

// The noun a relative pronoun stands for: the one its clause belongs to.
MaybeToken relative_antecedent(Token pronoun) {
  const MaybeToken verb = vp_head(pronoun);
  if (!verb || verb->dep() != "rc" || verb->is_root()) return std::nullopt;
  const Token antecedent = verb->head();
  return is_noun(antecedent) ? MaybeToken(antecedent) : std::nullopt;
}

// The token that undergoes the change a verb expresses.
MaybeToken find_topic(Token verb) {
  const std::string* role = change_verbs().find(lemmatize(verb));
  if (role && *role == "oa") {
    const MaybeToken object = find_object(verb);
    if (object && object->text() != "sich" && !is_passive(verb)) return object;
  }
  return find_subject(verb);
}

// *Die Investitionen trugen zum Wachstum bei, sie stiegen um 0,6 Prozent*: a
// personal pronoun as the subject of a clause joined to an earlier one names
// that clause's subject.
MaybeToken subject_of_earlier_clause(Token pronoun, Token verb) {
  if (pronoun.tag() != "PPER" || pronoun.dep() != "sb" || verb.dep() != "cj") return std::nullopt;
  Token earlier = verb.head();
  if (earlier.tag() == "KON" && !earlier.is_root()) earlier = earlier.head();
  if (!is_verb(earlier) || !(earlier < verb)) return std::nullopt;
  const MaybeToken subject = find_subject(earlier);
  return is_noun(subject) ? subject : std::nullopt;
}

}  // namespace

MaybeToken resolve_pronoun(Token node) {
  const MaybeToken verb = vp_head(node);
  if (!verb) return std::nullopt;
  if (MaybeToken subject = subject_of_earlier_clause(node, *verb)) return subject;
  for (Token clause : verb->children()) {
    if (!(clause < *verb) || clause.dep() != "mo" || !is_verb(clause)) continue;
    // Only an adverbial clause opened by a conjunction (*Weil die Firma ...,
    // stieg ihr Umsatz*) names the noun the pronoun picks up; the first such
    // clause decides.
    if (!has_child(clause, {.dep = {"cp"},
                            .pred = [&](Token c) { return c.tag() == "KOUS" && c < clause; }}))
      continue;
    return find_child(clause,
                      {.pred = [&](Token c) { return is_noun(c) && c.dep() == node.dep(); }});
  }
  return std::nullopt;
}

std::vector<int> find_phrase(Token token, Token percent_node, bool with_article) {
  const Document& doc = token.document();
  std::set<int> words = {token.index()};
  MaybeToken last_added;
  for (std::size_t i = static_cast<std::size_t>(token.index()); i < doc.size(); ++i) {
    const Token current = doc[i];
    if (!ancestor(current, token) || !phrase_tags().contains(current.tag())) break;
    words.insert(current.index());
    last_added = current;
  }
  if (last_added && *last_added != token && last_added->tag() == "KON")
    words.erase(last_added->index());
  for (Token child : token.children()) {
    if (child.tag() == "ADJA" || (with_article && child.tag() == "ART"))
      words.insert(child.index());
  }
  for (Token child : token.children()) {
    if (child.dep() != "ag" || !is_noun(child)) continue;
    words.insert(child.index());
    for (Token kernel : find_children(child, {.dep = {"nk"}})) words.insert(kernel.index());
  }
  for (Token child : token.children()) {
    if (child.tag() != "APPR" || child.index() != token.index() + 1) continue;
    const MaybeToken kernel = find_child(child, {.dep = {"nk"}});
    if (!is_noun(kernel)) continue;
    const std::vector<int> phrase = find_phrase(*kernel, percent_node, true);
    if (std::ranges::find(phrase, percent_node.index()) != phrase.end()) continue;
    words.insert(child.index());
    words.insert(phrase.begin(), phrase.end());
  }
  return {words.begin(), words.end()};
}

Captions find_captions(Token change_node) {
  Captions captions{"Startlevel", "Ziellevel"};
  if (change_node.tag() != "ADJD" || !is_verb(change_node.head())) return captions;
  const MaybeToken compared = find_child(change_node, {.dep = {"cc"}});
  if (!compared || !has_child(compared, {.text = "als"})) return captions;
  if (is_noun(compared)) {
    if (const MaybeToken subject = find_subject(change_node))
      captions = {compared->text(), subject->text()};
  } else if (is_adverbial(*compared)) {
    if (const MaybeToken modifier = find_adverbial(change_node, {*compared}))
      captions = {compared->text(), modifier->text()};
  }
  return captions;
}

MaybeToken find_adverbial(Token node, const std::vector<Token>& exclude) {
  for (Token child : node.head().children()) {
    if (child != node && child < node && is_adverbial(child) &&
        std::ranges::find(exclude, child) == exclude.end())
      return child;
  }
  return std::nullopt;
}

}  // namespace quantivo
