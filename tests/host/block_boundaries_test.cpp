// The built `quantivo` binary on article HTML with tables, lists, headings and
// line breaks: no sentence it analyses runs from one cell, row, list item or
// block into the next.

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "parse/german_parser.h"
#include "support/host_process.h"
#include "support/test_paths.h"

namespace {

using quantivo::testing::frame;
using quantivo::testing::HostProcess;

// A made-up page: a price table, a heading over a list, a paragraph cut by
// <br>, and two divs. Each entry of kBlocks is the text of one block.
const char* const kPage =
    "<h2>Börse am Mittag</h2>"
    "<table><tr><th>Index</th><th>Stand</th><th>Veränderung</th></tr>\n"
    "<tr><td>Index A</td><td>11 204,35</td><td>+0,48 %</td></tr>\n"
    "<tr><td>Index B</td><td>2 118,07</td><td>−0,31 %</td></tr></table>\n"
    "<h3>Umsatz</h3><ul><li>Der Umsatz stieg um 5 Prozent</li>"
    "<li>Die Kosten sanken um 3 Prozent</li></ul>\n"
    "<p>Die Mieten stiegen um 2 Prozent<br>Anteil 12 Prozent</p>\n"
    "<div>Die Zahl der Gäste wuchs um 7 Prozent</div><div>Quelle: Amt</div>";

const std::vector<std::string> kBlocks = {"Börse am Mittag",
                                          "Index",
                                          "Stand",
                                          "Veränderung",
                                          "Index A",
                                          "11 204,35",
                                          "+0,48 %",
                                          "Index B",
                                          "2 118,07",
                                          "−0,31 %",
                                          "Umsatz",
                                          "Der Umsatz stieg um 5 Prozent",
                                          "Die Kosten sanken um 3 Prozent",
                                          "Die Mieten stiegen um 2 Prozent",
                                          "Anteil 12 Prozent",
                                          "Die Zahl der Gäste wuchs um 7 Prozent",
                                          "Quelle: Amt"};

bool within_one_block(const std::string& sentence) {
  for (const auto& block : kBlocks)
    if (block.find(sentence) != std::string::npos) return true;
  return false;
}

TEST(HostBlockBoundariesTest, NoSentenceSpansTwoCellsItemsOrBlocks) {
  try {
    quantivo::load_german_parser();
  } catch (const std::exception& failure) {
    GTEST_SKIP() << "the host needs the German model: " << failure.what();
  }
  std::signal(SIGPIPE, SIG_IGN);
  const auto errors = std::filesystem::temp_directory_path() /
                      ("quantivo-block-test-" + std::to_string(::getpid()) + ".err");
  HostProcess host(errors);
  const nlohmann::json request = {{"tab_id", 1}, {"article_content", kPage}};
  host.write(frame(request.dump()));
  const std::string answer = host.read_frame();
  host.close_input();
  EXPECT_EQ(host.wait().status, 0);
  std::filesystem::remove(errors);
  ASSERT_GE(answer.size(), 4u);
  const auto reply = nlohmann::json::parse(answer.substr(4));

  std::set<std::string> percents;
  for (const auto& group : reply["result"]) {
    for (const auto& record : group) {
      const std::string sentence = record["sentence"];
      EXPECT_TRUE(within_one_block(sentence)) << "spans two blocks: " << sentence;
      percents.insert(record["percent"].get<std::string>());
    }
  }
  // The statements of the list and the divs are found, each with its own
  // percent phrase (glued, they gave "5 ProzentDie" and "7 ProzentQuelle").
  for (const char* percent : {"5 Prozent", "3 Prozent", "2 Prozent", "7 Prozent"})
    EXPECT_EQ(percents.count(percent), 1u) << percent << " not found";
}

}  // namespace
