#include "patterns/tree_repair.h"

#include <initializer_list>
#include <string>
#include <vector>

#include "base/one_of.h"
#include "base/regex.h"
#include "base/unicode.h"
#include "parse/tree_queries.h"
#include "patterns/change_lexicon.h"
#include "patterns/fraction_amounts.h"
#include "patterns/internal/tree_repair.h"
#include "patterns/number_values.h"
#include "patterns/percent_recognition.h"
#include "patterns/polarity.h"
#include "patterns/signed_amounts.h"

namespace quantivo {

namespace {

// Nouns after which a number belongs to the noun (*Platz 3*, *§ 5*).
const std::vector<std::string>& left_number_heads() {
  static const std::vector<std::string> words = {"Platz",   "§",      "Paragraph",
                                                 "Artikel", "Absatz", "Satz"};
  return words;
}

// Nouns after which a year belongs to the noun (*Jahr 2019*, *März 2020*).
const std::vector<std::string>& left_year_heads() {
  static const std::vector<std::string> words = {
      "Jahr",      "Halbjahr", "Geschäftsjahr", "Saison",  "Januar", "Februar",
      "März",      "April",    "Mai",           "Juni",    "Juli",   "August",
      "September", "Oktober",  "November",      "Dezember"};
  return words;
}

// Numbers, ordinals and a few words the tagger regularly gets wrong. Only the
// first number case that applies is taken.
void correct_number_tag(MutableToken token) {
  static const Regex signed_digits("^[+-]\\d+$");
  static const Regex range("\\d+[–-]\\d+");
  static const Regex digits("\\d+(,\\d\\d\\d)*");
  const std::string& text = token.text();
  if (signed_digits.matches_whole(text)) {
    if (token.tag() != "CARD") token.set_tag("CARD");
    return;
  }
  if (range.matches(text) || digits.matches(text)) {
    token.set_tag("CARD");
    return;
  }
  std::string lower = to_lower(text);
  if (is_one_of(lower, {"hundert", "tausend", "hunderttausend"})) {
    token.set_tag("CARD");
  } else if (lower == "h.") {
    // *v. H.*: "vom Hundert"
    if (has_text(token.neighbour(-1), "v.")) token.set_tag("CARD");
  }
}

void correct_tags(MutableToken token) {
  static const Regex digits_only("^\\d+$");
  static const Regex ordinal("^\\d+\\.$");
  static const Regex digit_then_letter("\\d.*[A-Za-z]");
  static const Regex quarter_code("Q\\d-.*/.*");

  correct_number_tag(token);
  const std::string& text = token.text();
  // "5" "." followed by more text is an ordinal, not a number ending a
  // sentence; a final "5 ." stays a number.
  if (digits_only.matches_whole(text) && has_text(token.neighbour(1), ".") && token.neighbour(2))
    token.set_tag("ADJA");
  if (ordinal.matches_whole(text)) token.set_tag("ADJA");
  if (token.tag() == "CARD" && digit_then_letter.search(text)) token.set_tag("ADJA");
  if (text == "schloss") token.set_tag("VVFIN");
  if (to_lower(text) == "prozentual") token.set_tag("ADJD");
  if (text == "km²") token.set_tag("NN");
  if (token.tag().starts_with("V") && quarter_code.matches(text)) token.set_tag("NN");
}

// A separable particle taken for a preposition or adverb (*stieg … an*).
void attach_separable_particle(MutableToken token) {
  if (!is_one_of(token.dep(), {"ac", "mo", "svp"}) || has_child(token, {.dep = {"nk"}}) ||
      !is_one_of(token.tag(), {"ADJD", "ADV", "APPR", "ART"}))
    return;
  MaybeToken verb = full_verb_above(token);
  if (!change_dictionary().contains(token.text() + lemmatize(verb))) return;
  if (maybe_redepend(token, *verb)) {
    token.set_tag("PTKVZ");
    token.set_dep("svp");
  }
}

// An attributive adjective in the genitive ends in "en" after a determiner and
// in "er" without one; any other ending shows the noun is no genitive.
void check_genitive_agreement(MutableToken token) {
  static const Regex ordinal("[0-9]+\\.");
  if (token.dep() != "ag") return;
  const char* marker = is_determined(token) ? "en" : "er";
  for (Token child : token.children()) {
    if (child.tag() == "ADJA" && !ordinal.matches(child.text()) && !child.text().ends_with(marker))
      token.set_dep("mo");
  }
}

// The head for the second number of a comma-split pair: the first later finite
// verb without a subject. A verb inside the number's own subtree would close a
// cycle and is passed over.
MaybeToken verb_for_split_number(Token number) {
  Sentence sentence = number.sentence();
  for (int i = number.index() + 1; i < sentence.end_index(); ++i) {
    Token candidate = number.document()[i];
    if (candidate.tag().ends_with("FIN") && !has_child(candidate, {.dep = {"sb"}}) &&
        !number.is_ancestor_of(candidate))
      return candidate;
  }
  return std::nullopt;
}

// *auf 40 , 25 blieben …*: two numbers split by a comma parsed as one. The
// first takes the second's place; the second becomes the subject of a later
// verb, or a root.
void split_comma_numbers(MutableToken token) {
  if (token.dep() != "nmc") return;
  MutableToken number2 = token.head();
  if (!(token < number2) || token.tag() != "CARD" || number2.tag() != "CARD" ||
      !(number2.head() < number2) || !between(token, number2, ","))
    return;
  token.set_head(number2.head());
  token.set_dep(number2.dep());
  number2.set_head(number2);
  number2.set_dep("ROOT");
  if (MaybeToken verb = verb_for_split_number(number2)) {
    number2.set_head(*verb);
    number2.set_dep("sb");
  }
}

void correct_subjects(MutableToken token) {
  if (token.dep() != "sb") return;
  MutableToken head = token.head();
  std::vector<Token> subjects = find_children(head, {.dep = {"sb"}});
  if (subjects.size() > 1 && subjects.front() != token) {
    token.set_dep("oa");
    return;
  }
  // *5 Prozent betrug der Zuwachs* parsed with the percent phrase as subject:
  // under a phrasal verb the change noun is the subject, the amount the object.
  MaybeToken object = find_child(head, {.dep = {"oa"}});
  if (object && phrasal_change_verbs().contains(lemmatize(find_full_verb(head))) &&
      find_percent(token)) {
    token.edit(*object).set_dep("sb");
    token.set_dep("oa");
  }
}

void correct_attachments(MutableToken token) {
  MutableToken head = token.head();
  // A word that governs a noun phrase is a preposition, not a separable
  // particle: *stiegen an der Spitze des Index um 2,7 Prozent*.
  if (is_one_of(token.dep(), {"svp", "mo"}) && token.tag() == "PTKVZ" &&
      has_child(token, {.dep = {"nk"}})) {
    token.set_tag("APPR");
    token.set_dep("mo");
  }
  if (token.dep() == "svp" && has_child(token, {.dep = {"nk"}})) token.set_dep("mo");
  if (token.text() == "um" && token.tag() == "KOUI" && token.dep() == "mo") token.set_tag("APPR");
  check_genitive_agreement(token);
  if (token.text() == "von" && head.text() == "auf") maybe_redepend(token, head.head());
  split_comma_numbers(token);
  correct_subjects(token);
  head = token.head();
  // *5 Prozent von 200*: "von" belongs to what the percent phrase hangs under.
  if (token.tag() == "CARD" && head.text() == "von" &&
      is_one_of(head.head().text(), {"%", "Prozent"}))
    maybe_redepend(head, head.head().head());
}

// Whether a rule that reads the words around a number found every neighbour
// it looked for. Near the Document's end one may be missing, and then the
// rules after it leave the Token alone (correct_around_numbers).
enum class Neighbours { found, missing };

// *EUR 3 Millionen*
Neighbours attach_number_word_to_currency(MutableToken token) {
  if (!is_currency(token)) return Neighbours::found;
  const MaybeMutableToken number = token.neighbour(1);
  if (!number) return Neighbours::missing;
  if (number->tag() != "CARD") return Neighbours::found;
  const MaybeMutableToken word = token.neighbour(2);
  if (!word) return Neighbours::missing;
  if (is_compound_number(*word) && token.head() != *word) maybe_redepend(*word, token);
  return Neighbours::found;
}

Neighbours attach_number_to_percent(MutableToken token) {
  if (token.tag() != "CARD") return Neighbours::found;
  const MaybeMutableToken after = token.neighbour(1);
  if (!after) return Neighbours::missing;
  const MutableToken next = *after;
  if (!is_one_of(next.text(), {"%", "Prozent"}) || token.dep() == "cj" || token.head() == next)
    return Neighbours::found;
  if (next.head() == token && next.index() != token.index()) {
    // *(+0,8 Prozent)* built upside down: the percent word takes the number's
    // place, and the number goes under it.
    next.set_head(token.is_root() ? next : token.head());
    next.set_dep(token.dep());
    token.set_dep("nk");
  }
  maybe_redepend(token, next);
  return Neighbours::found;
}

// *5 Prozent höher*
Neighbours attach_percent_to_comparative(MutableToken token) {
  if (!find_percent(token) || follows_level_preposition(token)) return Neighbours::found;
  const MaybeMutableToken next = token.neighbour(1);
  if (!next) return Neighbours::missing;
  if (next->tag().starts_with("ADJD") && token.head() != *next && next->text().ends_with("er") &&
      !contains(pseudo_comparatives(), next->text()))
    maybe_redepend(token, *next);
  return Neighbours::found;
}

// A number hung under the noun before it belongs to the noun after it, unless
// the first noun takes numbers (*Platz 3*, *Jahr 2019*).
Neighbours attach_number_to_following_noun(MutableToken token) {
  static const Regex plain_number("^[0-9,.]+$");
  MutableToken head = token.head();
  if (token.tag() != "CARD" || head.index() != token.index() - 1 ||
      !plain_number.matches_whole(token.text()))
    return Neighbours::found;
  const MaybeMutableToken after = token.neighbour(1);
  if (!after) return Neighbours::missing;
  const MutableToken next = *after;
  if (next.tag() != "NN" || head.head() == next) return Neighbours::found;
  if (head.tag() == "NN") {
    bool year_of_head = contains(left_year_heads(), head.lemma()) && is_year(token);
    if (!year_of_head && !contains(left_number_heads(), head.lemma())) maybe_redepend(token, next);
  } else if (head.tag() == "APPR") {
    maybe_redepend(next, head);
    next.set_dep("nk");
    maybe_redepend(token, next);
  }
  return Neighbours::found;
}

// A percent phrase inside a prepositional phrase under a genitive belongs to
// the change word that governs the genitive.
Neighbours lift_percent_phrase_from_genitive(MutableToken token) {
  if (!find_percent(token)) return Neighbours::found;
  MutableToken preposition = token.head();
  if (preposition.tag() != "APPR") return Neighbours::found;
  MutableToken genitive = preposition.head();
  if (genitive.tag() == "NN" && genitive.dep() == "ag" && find_polarity(genitive.head()))
    maybe_redepend(preposition, genitive.head());
  return Neighbours::found;
}

// *27 von 1.000*: the denominator under the preposition, the preposition
// under the numerator.
Neighbours build_fraction(MutableToken token) {
  if (token.tag() != "CARD") return Neighbours::found;
  Fraction fraction = detect_fraction(token);
  if (!fraction.numerator) return Neighbours::found;
  maybe_redepend(token.edit(*fraction.denominator), *fraction.preposition);
  maybe_redepend(token.edit(*fraction.preposition), token);
  token.set_dep("nk");
  return Neighbours::found;
}

// *um 5 Prozent*: the number under its noun, not beside it.
Neighbours attach_number_to_sibling_noun(MutableToken token) {
  if (token.tag() != "CARD" || token.dep() != "nk" || token.head().tag() != "APPR")
    return Neighbours::found;
  const MaybeMutableToken next = token.neighbour(1);
  if (!next) return Neighbours::missing;
  if (next->tag() == "NN" && next->dep() == "nk" && next->head() == token.head())
    maybe_redepend(token, *next);
  return Neighbours::found;
}

// *3 oder 4 Prozent* built upside down: the first number under the percent
// word, "oder" under it, the second number under "oder".
Neighbours turn_alternative_numbers(MutableToken token) {
  const MaybeMutableToken next = token.neighbour(1);
  const MaybeMutableToken second = token.neighbour(2);
  const MaybeMutableToken percent = token.neighbour(3);
  if (!next || !second || !percent) return Neighbours::missing;
  if (token.tag() == "CARD" && next->text() == "oder" && second->tag() == "CARD" &&
      percent->text() == "Prozent" && token.head() == *percent && next->head() == token &&
      second->head() == *next) {
    maybe_redepend(token, percent->head());
    maybe_redepend(*second, *percent);
    maybe_redepend(*percent, *next);
  }
  return Neighbours::found;
}

// *um 0,8 statt 0,6 Prozent*: the amount that counts is the first; the one
// after "statt" is what it replaces. The percent word takes the first
// number's place, the first number goes under it and "statt" with the
// replaced number under the first.
void turn_replaced_amount(MutableToken token) {
  const MaybeMutableToken before = token.neighbour(-1);
  const MaybeMutableToken earlier = token.neighbour(-2);
  const MaybeMutableToken after = token.neighbour(1);
  if (token.tag() != "CARD" || !before || !earlier || !after) return;
  const MutableToken replacing = *before;
  const MutableToken first = *earlier;
  const MutableToken percent = *after;
  if (!is_one_of(replacing.text(), {"statt", "anstatt"}) || first.tag() != "CARD" ||
      !is_one_of(percent.text(), {"%", "Prozent", "Prozentpunkte"}))
    return;
  if (!first.is_root() && percent.is_ancestor_of(first.head())) return;
  const std::string dep = first.dep();
  percent.set_head(first.is_root() ? percent : first.head());
  percent.set_dep(dep);
  maybe_redepend(first, percent);
  first.set_dep("nk");
  maybe_redepend(replacing, first);
  replacing.set_dep("mo");
  maybe_redepend(token, replacing);
  token.set_dep("nk");
}

// *büßte über zwei Prozent ein*: "über" or "unter" right before the amount
// says more or less than, but the tree made it the preposition governing the
// percent phrase. The percent word takes its place; "über" becomes an adverb
// of the number.
void turn_hedging_preposition(MutableToken token) {
  const MaybeMutableToken next = token.neighbour(1);
  const MaybeMutableToken after_next = token.neighbour(2);
  if (token.tag() != "APPR" || !is_one_of(token.text(), {"über", "unter"}) || token.is_root() ||
      !after_next)
    return;
  const MutableToken number = *next;
  const MutableToken percent = *after_next;
  if (number.tag() != "CARD" || !is_one_of(percent.text(), {"%", "Prozent", "Prozentpunkte"}) ||
      percent.head() != token)
    return;
  const MutableToken head = token.head();
  percent.set_head(head);
  percent.set_dep(head.tag() == "APPR" ? "nk" : "oa");
  maybe_redepend(number, percent);
  maybe_redepend(token, number);
  token.set_tag("ADV");
  token.set_dep("mo");
}

// A year is a time adverbial of the clause, not an amount of the percent word:
// before it (*2019 um 5 Prozent*) or right after it (*nach einem Plus von 3
// Prozent 2019*, which multiplied the year into the amount).
Neighbours detach_year_from_percent(MutableToken token) {
  if (token.tag() != "CARD" || !is_year(token)) return Neighbours::found;
  MutableToken head = token.head();
  if (find_percent(head) &&
      (head.index() > token.index() + 1 || head.index() == token.index() - 1)) {
    if (MaybeToken verb = vp_head(token)) maybe_redepend(token, *verb);
  }
  return Neighbours::found;
}

// *um 3 5 Prozent* read as a chain: the first number belongs to the preposition.
Neighbours attach_number_to_preposition(MutableToken token) {
  if (token.tag() != "CARD") return Neighbours::found;
  const MaybeMutableToken next = token.neighbour(1);
  if (!next) return Neighbours::missing;
  if (next->tag() != "CARD") return Neighbours::found;
  const MaybeMutableToken percent = token.neighbour(2);
  if (!percent) return Neighbours::missing;
  if (!find_percent(*percent) || token.head() != *next || next->head() != *percent)
    return Neighbours::found;
  const MaybeMutableToken previous = token.neighbour(-1);
  if (!previous) return Neighbours::missing;
  if (previous->tag() == "APPR") maybe_redepend(token, *previous);
  return Neighbours::found;
}

// Rules that read the words around a number, in this order; the first that
// misses a neighbour ends them for this Token, keeping what was already
// changed. The last two check their neighbours first and always run.
void correct_around_numbers(MutableToken token) {
  for (auto rule :
       {attach_number_word_to_currency, attach_number_to_percent, attach_percent_to_comparative,
        attach_number_to_following_noun, lift_percent_phrase_from_genitive, build_fraction,
        attach_number_to_sibling_noun, turn_alternative_numbers, detach_year_from_percent,
        attach_number_to_preposition})
    if (rule(token) == Neighbours::missing) break;
  turn_replaced_amount(token);
  turn_hedging_preposition(token);
}

// *um 5 Prozent auf 7 Prozent* nested: the inner preposition belongs beside
// the outer one.
void unnest_percent_phrases(MutableToken token) {
  if (!find_percent(token)) return;
  MutableToken inner = token.head();
  if (inner.tag() != "APPR" || !find_percent(inner.head())) return;
  MutableToken outer = inner.head().head();
  if (outer.tag() == "APPR") maybe_redepend(inner, outer.head());
}

// A "was" clause belongs to the verb, not to a non-verbal word.
void attach_was_clause(MutableToken token) {
  if (token.text() != "was" || token.dep() != "sb") return;
  MutableToken verb = token.head();
  MutableToken anchor = verb.head();
  if (verb.dep() == "rc" && !anchor.tag().starts_with("V") && anchor.head().tag().starts_with("V"))
    maybe_redepend(verb, anchor.head());
  // *betrug 4,7 Mrd., was einem Minus von 4 Prozent entspricht*: a verb with
  // its object takes no object clause; the clause comments on the one before.
  if (verb.dep() == "oc" && anchor.tag().starts_with("V") && find_child(anchor, {.dep = {"oa"}}))
    verb.set_dep("rc");
}

// *wo* opens an adverbial clause of the verb, not a relative clause of a noun.
void attach_wo_clause(MutableToken token) {
  if (token.tag() != "PWAV" || !token.text().starts_with("wo")) return;
  MutableToken clause = token.head();
  if (clause.dep() == "rc" && is_noun(clause.head()) && is_verb(clause.head().head()))
    maybe_redepend(clause, clause.head().head());
}

// A preposition after the verb hung under the noun before the verb.
void attach_preposition_to_verb(MutableToken token) {
  MutableToken head = token.head();
  MutableToken verb = head.head();
  if (head < verb && verb < token && !is_auxiliary(head) &&
      !is_one_of(token.dep(), {"app", "cc", "oc", "rc", "re"}) && token.tag() == "APPR" &&
      head.tag() == "NN" && verb.tag().starts_with("V"))
    maybe_redepend(token, verb);
}

void correct_voller_als(MutableToken token) {
  if (to_lower(token.text()) != "voller" || token.tag() != "APPR") return;
  if (has_text(token.neighbour(1), "als")) token.set_tag("ADJD");
}

// The accusative object of a passive without subject is its subject.
void correct_passive_object(MutableToken token) {
  if (token.dep() != "oa" || !is_passive(token.head())) return;
  MaybeToken verb = vp_head(token.head());
  if (!verb || has_child(verb, {.dep = {"sb"}})) return;
  maybe_redepend(token, *verb);
  token.set_dep("sb");
}

// A word outside parentheses hung under a word inside them.
void lift_out_of_parentheses(MutableToken token) {
  MutableToken head = token.head();
  if (!parenthesized(token) && parenthesized(head) && !parenthesized(head.head()))
    maybe_redepend(token, head.head());
}

void correct_year_object(MutableToken token) {
  if (token.dep() == "oa" && is_year(token) &&
      find_children(token.head(), {.dep = {"oa"}}).size() > 1)
    token.set_dep("mo");
}

// A conjunction left without its conjunct takes the noun phrase after it.
void complete_coordination(MutableToken token) {
  if (token.tag() != "KON" || token.head().dep() != "cj" || has_child(token, {.dep = {"cj"}}))
    return;
  const MaybeMutableToken next = token.neighbour(1);
  if (!next) return;
  MaybeToken phrase = np_head(*next);
  if (!phrase) return;
  MutableToken conjunct = token.head();
  if (!maybe_redepend(conjunct, phrase->head())) return;
  conjunct.set_dep(phrase->dep());
  if (MutableToken writable = token.edit(*phrase); maybe_redepend(writable, token))
    writable.set_dep("cj");
}

void correct_token(MutableToken token) {
  correct_tags(token);
  attach_whole_part(token);
  raise_fraction_numerator(token);
  attach_sign_to_amount(token);
  detach_number_from_sign(token);
  attach_separable_particle(token);
  correct_attachments(token);
  correct_around_numbers(token);
  unnest_percent_phrases(token);
  attach_was_clause(token);
  attach_wo_clause(token);
  attach_preposition_to_verb(token);
  correct_voller_als(token);
  correct_passive_object(token);
  lift_out_of_parentheses(token);
  correct_year_object(token);
  complete_coordination(token);
}

}  // namespace

bool maybe_redepend(MutableToken node, Token new_head) {
  for (Token current = new_head; !current.is_root();) {
    current = current.head();
    if (current == node) return false;
  }
  node.set_head(new_head);
  return true;
}

bool is_determined(Token np) {
  static const Regex demonstrative("^(dies|jen|all)(e[rnms]?)?$");
  for (Token child : np.children()) {
    if (child.tag() == "ART" || child.tag() == "PPOSAT" ||
        demonstrative.matches_whole(to_lower(child.text())))
      return true;
  }
  return false;
}

void autocorrect_tree(Document& document, const Sentence& tree) {
  if (&tree.document() != &document) throw std::logic_error("sentence from another document");
  for (int i = tree.first_index(); i < tree.end_index(); ++i) correct_token(document[i]);
}

}  // namespace quantivo
