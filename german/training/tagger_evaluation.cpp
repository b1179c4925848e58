/*
 * Compares tagger and lemmatiser output with known answers and counts the right words.
 * evaluate_tagger and evaluate_lemmatizer run over treebank sentences and fill TagCounts pairs of
 * words and right, from which a caller takes the accuracy. change_word_lemmas instead runs the
 * built-in sentences of check_sentences and gives back one row per word found, with expected and
 * actual values side by side. The three functions share no state and can be called in any order.
 */
#include "german/training/tagger_evaluation.h"

#include <sstream>
#include <unordered_set>

namespace german {
namespace {

// The checked word must stand in the text as a blank-separated token with exactly this spelling,
// or change_word_lemmas gives no row for the entry.
struct CheckSentence {
  const char* text;  // words separated by blanks
  const char* word;  // the word checked
  const char* tag;
  const char* lemma;
};

// Our own sentences, in the style of economic news.
const std::vector<CheckSentence>& check_sentences() {
  static const std::vector<CheckSentence> sentences = {
      {"Der Umsatz stieg um 5 Prozent .", "stieg", "VVFIN", "steigen"},
      {"Die Preise steigen weiter .", "steigen", "VVFIN", "steigen"},
      {"Die Mieten sind um 3 Prozent gestiegen .", "gestiegen", "VVPP", "steigen"},
      {"Die Zahl der Arbeitslosen sank auf 2,1 Millionen .", "sank", "VVFIN", "sinken"},
      {"Der Gewinn ist deutlich gesunken .", "gesunken", "VVPP", "sinken"},
      {"Der Kurs fiel um 2 Prozent .", "fiel", "VVFIN", "fallen"},
      {"Die Exporte wuchsen kräftig .", "wuchsen", "VVFIN", "wachsen"},
      {"Die Schulden sind auf 3 Milliarden Euro angewachsen .", "angewachsen", "VVPP", "anwachsen"},
      {"Die Arbeitslosigkeit ist stark zurückgegangen .", "zurückgegangen", "VVPP", "zurückgehen"},
      {"Der Absatz ist im Winter eingebrochen .", "eingebrochen", "VVPP", "einbrechen"},
      {"Die Firma erhöhte die Preise um 4 Prozent .", "erhöhte", "VVFIN", "erhöhen"},
      {"Die Zinsen wurden im Mai gesenkt .", "gesenkt", "VVPP", "senken"},
      {"Die Zahl der Stellen verringerte sich um 800 .", "verringerte", "VVFIN", "verringern"},
      {"Der Umsatz legte um 7 Prozent zu .", "legte", "VVFIN", "legen"},
      {"Die Kosten beliefen sich auf 4 Millionen Euro .", "beliefen", "VVFIN", "belaufen"},
      {"Der Schaden beläuft sich auf 2 Millionen Euro .", "beläuft", "VVFIN", "belaufen"},
      {"Der Verlust betrug 12 Prozent .", "betrug", "VVFIN", "betragen"},
      {"Die Quote lag bei 5,2 Prozent .", "lag", "VVFIN", "liegen"},
      {"Die Inflation war höher als erwartet .", "war", "VAFIN", "sein"},
      {"Die Steuer wird im Januar erhöht .", "wird", "VAFIN", "werden"},
      {"Die Kosten beliefen sich auf 4 Millionen Euro .", "Euro", "NN", "Euro"},
      {"Der Anteil der Frauen stieg auf 40 Prozent .", "Frauen", "NN", "Frau"},
      {"Die Quote sank um 2 Prozentpunkte .", "Prozentpunkte", "NN", "Prozentpunkt"},
      {"Die Zahl der Beschäftigten wuchs um 3 Prozent .", "Prozent", "NN", "Prozent"},
  };
  return sentences;
}

// Splits at whitespace only, which is why the sentences above have a blank before the full stop:
// "Prozent ." gives two words, "Prozent." would give one.
std::vector<std::string> words_of(const char* text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

}  // namespace

TagScore evaluate_tagger(const Tagger& tagger, const std::vector<TreebankSentence>& test,
                         const std::vector<TreebankSentence>& train) {
  // Holds exact spellings, so a word seen in training only with another capitalisation counts as
  // unknown.
  std::unordered_set<std::string> seen;
  for (const auto& s : train) seen.insert(s.words.begin(), s.words.end());
  TagScore score;
  for (const auto& s : test) {
    auto tags = tagger.tag(s.words);
    // The entry is created on first use of a source. References into a std::map stay valid when
    // other keys are added, so this one can serve the whole sentence.
    TagCounts& source = score.by_source[s.source];
    for (std::size_t i = 0; i < tags.size(); ++i) {
      // Needs a gold tag for every tag the tagger returns, since both lists are read with the same
      // index.
      bool right = tags[i] == s.tags[i];
      for (TagCounts* counts : {&score.all, &source}) {
        counts->words++;
        // A bool adds 1 or 0, so right can't exceed words.
        counts->right += right;
      }
      if (!seen.count(s.words[i])) {
        score.unknown.words++;
        score.unknown.right += right;
      }
    }
  }
  return score;
}

LemmaScore evaluate_lemmatizer(const Tagger& tagger, const Lemmatizer& lemmatizer,
                               const std::vector<TreebankSentence>& test) {
  LemmaScore score;
  for (const auto& s : test) {
    // A sentence without a full list of gold lemmas is left out of both figures, which keeps the
    // indices below in step.
    if (s.lemmas.size() != s.words.size()) continue;
    auto predicted = lemmatizer.lemmatize(s.words, tagger.tag(s.words));
    // Same words, but with gold tags. The gap between the two figures shows what wrong tags cost
    // the lemmatiser.
    auto alone = lemmatizer.lemmatize(s.words, s.tags);
    for (std::size_t i = 0; i < s.words.size(); ++i) {
      // An empty gold lemma means there is nothing to compare with, so the word counts neither as
      // right nor as wrong.
      if (s.lemmas[i].empty()) continue;
      score.with_predicted_tags.words++;
      score.with_predicted_tags.right += predicted[i] == s.lemmas[i];
      score.with_gold_tags.words++;
      score.with_gold_tags.right += alone[i] == s.lemmas[i];
    }
  }
  return score;
}

std::vector<LemmaCheck> change_word_lemmas(const Tagger& tagger, const Lemmatizer& lemmatizer) {
  std::vector<LemmaCheck> rows;
  for (const auto& c : check_sentences()) {
    auto words = words_of(c.text);
    auto tags = tagger.tag(words);
    auto lemmas = lemmatizer.lemmatize(words, tags);
    for (std::size_t i = 0; i < words.size(); ++i)
      if (words[i] == c.word) {
        rows.push_back({c.word, c.tag, c.lemma, tags[i], lemmas[i]});
        // Only the first occurrence counts, so a sentence gives one row at most.
        break;
      }
  }
  return rows;
}

}  // namespace german
