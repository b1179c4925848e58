/*
 * Stores a trained parser and turns a tagged, lemmatised sentence into a labelled tree. Parsing
 * prepares the feature input once, lets beam search or the greedy loop build the tree in a
 * ParseState, and then reworks that tree in a fixed order: labels again, crossing arcs from the
 * lift marks, and punctuation last. The saved file is a plain sequence of fields, so save() and
 * load() must change together.
 */
#include "german/parser/dep_parser.h"

#include <algorithm>
#include <array>
#include <climits>
#include <future>
#include <map>
#include <random>
#include <stdexcept>
#include <unordered_set>

#include "german/model/model_image.h"
#include "german/parser/arc_relabeling.h"
#include "german/parser/beam_search.h"
#include "german/parser/dep_parser_decisions.h"
#include "german/parser/parser_features.h"
#include "german/parser/pseudo_projective.h"
#include "german/parser/punctuation_attachment.h"

namespace german {
namespace {

// Parsers that read a supertagger's guesses have features of their own, and
// their file a version of its own, so that plain parsers' files stay as they were.
constexpr std::uint32_t kFeatureVersion = 5;
constexpr std::uint32_t kSupertagFeatureVersion = 6;

// Punctuation marks take their heads from the rest of the tree, by the rule
// the treebanks were converted with, whatever the moves made of them.
void attach_marks(const std::vector<std::string>& words, const std::vector<std::string>& tags,
                  DependencyParse& parse) {
  // find() gives the size when no head is -1, which also covers an empty sentence. In that case,
  // or when the tags do not match the words or the root is itself a mark, the tree stays as it
  // came.
  auto root = std::find(parse.heads.begin(), parse.heads.end(), -1) - parse.heads.begin();
  if (root == static_cast<long>(parse.heads.size()) || tags.size() != words.size() ||
      is_punctuation_tag(tags[root]))
    return;
  // A word the moves hung from a mark goes to the mark's nearest unmarked
  // ancestor first: marks head nothing in the treebanks, and the rule relies on it.
  int n = static_cast<int>(words.size());
  // Marks are skipped, so their own heads stay unchanged during the loop and each climb reads the
  // original chain. If word 4 hangs from mark 3 and mark 3 from word 1, word 4 moves to word 1.
  // The climb ends at a word because the root is not a mark.
  for (int w = 0; w < n; ++w) {
    if (is_punctuation_tag(tags[w])) continue;
    int head = parse.heads[w];
    while (head >= 0 && is_punctuation_tag(tags[head])) head = parse.heads[head];
    parse.heads[w] = head;
  }
  TreebankSentence sentence;
  sentence.words = words;
  sentence.tags = tags;
  sentence.heads = std::move(parse.heads);
  sentence.labels = std::move(parse.labels);
  attach_punctuation(sentence, static_cast<int>(root));
  parse.heads = std::move(sentence.heads);
  parse.labels = std::move(sentence.labels);
}

}  // namespace

void DepParser::save(const std::filesystem::path& file) const {
  ModelImageWriter out(file, "parser");
  // The version is what tells load() to look for supertagger.bin, so it must follow from the
  // supertagger alone.
  out.u32(supertagger_ ? kSupertagFeatureVersion : kFeatureVersion);
  out.u32(static_cast<std::uint32_t>(beam_));
  out.strings(labels_);
  moves_.save(out);
  arc_labels_.save(out);
  relabeler_.save(out);
  out.finish();
  if (supertagger_) supertagger_->save(file.parent_path() / "supertagger.bin");
}

DepParser DepParser::load(const std::filesystem::path& file,
                          std::shared_ptr<const Lexicon> lexicon) {
  auto image = ModelImage::open(file, "parser");
  ModelImage& in = *image;
  std::uint32_t version = in.u32();
  if (version != kFeatureVersion && version != kSupertagFeatureVersion)
    in.fail("parser features of another version");
  DepParser parser;
  parser.lexicon_ = std::move(lexicon);
  parser.beam_ = static_cast<int>(in.u32());
  parser.labels_ = in.strings();
  try {
    parser.moves_ = WeightTable::load(in, image);
    parser.arc_labels_ = WeightTable::load(in, image);
    parser.relabeler_ = WeightTable::load(in, image);
  } catch (const std::runtime_error& error) {
    in.fail(error.what());
  }
  // The class counts matter because parse() hands score() buffers of kMoveCount and labels_.size()
  // entries and looks labels up by class number.
  if (parser.beam_ < 1 || parser.beam_ > 64 || parser.labels_.size() < 2 ||
      parser.labels_[0] != "ROOT" || parser.moves_.classes() != kMoveCount ||
      parser.arc_labels_.classes() != static_cast<int>(parser.labels_.size()) ||
      parser.relabeler_.classes() != static_cast<int>(parser.labels_.size()) || !in.at_end())
    in.fail("damaged parser model");
  parser.relabel_ = plain_labels(parser.labels_);
  if (version == kSupertagFeatureVersion) {
    // Tests the member, since the argument was moved from above.
    if (!parser.lexicon_) in.fail("its supertagger needs the dictionary");
    parser.supertagger_ = std::make_shared<const Tagger>(
        Tagger::load(file.parent_path() / "supertagger.bin", parser.lexicon_));
  }
  return parser;
}

// The list of labels is moved before plain_labels() runs, so that call reads the member; labels_
// must stay declared ahead of relabel_.
DepParser::DepParser(DepParserParts parts)
    : beam_(parts.beam),
      lexicon_(std::move(parts.lexicon)),
      supertagger_(std::move(parts.supertagger)),
      labels_(std::move(parts.labels)),
      moves_(std::move(parts.moves)),
      arc_labels_(std::move(parts.arc_labels)),
      relabeler_(std::move(parts.relabeler)),
      relabel_(plain_labels(labels_)) {}

DependencyParse DepParser::parse(const std::vector<std::string>& words,
                                 const std::vector<std::string>& tags,
                                 const std::vector<std::string>& lemmas) const {
  int n = static_cast<int>(words.size());
  ParserInput input = prepare_parser_input(
      words, tags, lemmas,
      lexicon_ ? sentence_morphology(*lexicon_, words) : std::vector<Morphology>{},
      supertagger_ ? supertagger_->tag(words) : std::vector<std::string>{});
  ParseState state(n);
  // The loop below starts from whatever state this leaves: with beam 1 it makes the whole tree,
  // and after the beam it has work only if the state is not yet terminal.
  if (beam_ > 1) state = beam_parse(input, n, moves_, arc_labels_, beam_);
  std::vector<std::uint64_t> features;
  std::vector<float> label_scores(labels_.size());
  while (!state.terminal()) {
    move_features(input, state, features);
    std::array<float, kMoveCount> scores{};
    moves_.score(features, scores);
    Move move = kMoves[best_move(scores, state)];
    // The label is chosen before the move is applied, as its features read the state without the
    // new arc. The call reuses the features buffer, whose move features have been scored by now.
    int label = label_arc(input, state, move, arc_labels_, features, label_scores).label;
    state.apply(move, label);
  }
  std::vector<int> labels = relabel_tree(input, state, relabeler_, relabel_);
  DependencyParse result;
  result.heads.resize(n);
  result.labels.resize(n);
  for (int w = 0; w < n; ++w) {
    // The state numbers the artificial root n, after the last word: in a sentence of five words,
    // head 5 becomes -1.
    result.heads[w] = state.head(w) == n ? -1 : state.head(w);
    result.labels[w] = labels_[labels[w]];
  }
  // Lift marks are read from the label strings, so this follows the lookup in labels_. Punctuation
  // comes after it, because its rule needs the final heads of the words.
  deprojectivize(result.heads, result.labels);
  attach_marks(words, tags, result);
  return result;
}

}  // namespace german
