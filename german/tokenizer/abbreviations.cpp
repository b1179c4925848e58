#include "german/tokenizer/abbreviations.h"

#include <algorithm>
#include <array>
#include <string>
#include <unordered_set>

namespace german {
namespace {

// Our own list for German news and report text: units and amounts, titles,
// references, weekdays and months, and the usual short forms.
constexpr std::array kAbbreviations = {
    // amounts and units
    "Mio",
    "Mrd",
    "Bio",
    "Tsd",
    "Mill",
    "mio",
    "mrd",
    "tsd",
    "Std",
    "Min",
    "Sek",
    "Pf",
    "Pfd",
    "Ztr",
    "Stk",
    "Tab",
    "Proz",
    "Mwst",
    "MwSt",
    "Mind",
    "max",
    "min",
    "mind",
    "rd",
    "ca",
    "Ca",
    "zzgl",
    "inkl",
    "exkl",
    "einschl",
    "abzgl",
    // titles and forms of address
    "Dr",
    "Prof",
    "Dipl",
    "Ing",
    "Mag",
    "Hr",
    "Hrn",
    "Fr",
    "Frl",
    "Sr",
    "Jr",
    "jr",
    "jun",
    "sen",
    "St",
    "Hl",
    "hl",
    "Gebr",
    "Mr",
    "Mrs",
    "Ms",
    "Pfr",
    "Präs",
    "Vors",
    "Stv",
    "stv",
    "Gen",
    "Kfm",
    "Verw",
    "Dir",
    "Abg",
    "Bgm",
    "Bürgerm",
    // organisations and places
    "Inc",
    "Corp",
    "Ltd",
    "Co",
    "Cie",
    "Fa",
    "Bhf",
    "Hbf",
    "Str",
    "Pl",
    "Nr",
    "Nrn",
    "Tel",
    "Az",
    "Abt",
    "Bde",
    "Jh",
    "Jhd",
    "Jhdt",
    "Ges",
    "Univ",
    "Verf",
    "Hrsg",
    "hrsg",
    "Red",
    // references in text
    "Anm",
    "Bsp",
    "bspw",
    "vgl",
    "Vgl",
    "ebd",
    "zit",
    "ff",
    "Fn",
    "sog",
    "sogen",
    "bzw",
    "Bzw",
    "bzgl",
    "usw",
    "usf",
    "etc",
    "evtl",
    "ggf",
    "gem",
    "lt",
    "insb",
    "resp",
    "vs",
    "allg",
    "bes",
    "eigtl",
    "entspr",
    "ev",
    "evt",
    "geb",
    "gegr",
    "gest",
    "gez",
    "lfd",
    "od",
    "urspr",
    "verh",
    "zzt",
    "zz",
    "Zt",
    "dgl",
    "dergl",
    "Chr",
    // German, Austrian, Swiss adjectives shortened in names
    "dt",
    "österr",
    "schweiz",
    "kath",
    "luth",
    "röm",
    "engl",
    "franz",
    "ital",
    "span",
    "europ",
    "amerik",
    "int",
    "intern",
    "nat",
    "staatl",
    "städt",
    // weekdays and months
    "Mo",
    "Di",
    "Mi",
    "Do",
    "Sa",
    "So",
    "Jan",
    "Feb",
    "Mär",
    "Apr",
    "Jun",
    "Jul",
    "Aug",
    "Sep",
    "Sept",
    "Okt",
    "Nov",
    "Dez",
};

// Words that are abbreviations only before a number ("Art. 5", "S. 12");
// elsewhere they are nouns that may end a sentence ("eine neue Art.").
constexpr std::array kBeforeNumber = {"Art", "Abs", "Abb",  "Kap", "Ziff",
                                      "Tab", "Bd",  "Aufl", "Anh", "Bl"};

constexpr std::array kEnumerationEnds = {"usw", "usf", "etc", "ff", "u.ä", "o.ä", "u.a.m", "u.v.m"};

}  // namespace

bool is_abbreviation(std::string_view word) {
  static const std::unordered_set<std::string_view> table(kAbbreviations.begin(),
                                                          kAbbreviations.end());
  return table.contains(word);
}

bool is_abbreviation_before_number(std::string_view word) {
  return std::find(kBeforeNumber.begin(), kBeforeNumber.end(), word) != kBeforeNumber.end();
}

bool may_end_sentence(std::string_view word) {
  return std::find(kEnumerationEnds.begin(), kEnumerationEnds.end(), word) !=
         kEnumerationEnds.end();
}

}  // namespace german
