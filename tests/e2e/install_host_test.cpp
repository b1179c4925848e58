// tools/install_host.sh run in a throw-away home: where the manifests go, what they hold, what
// is refused, and that --uninstall removes exactly what was written.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// An id of this kind has 32 letters from a to p. The second one consists of the last letter
// allowed, so it also tests the upper end of that range.
const std::string chrome_a = "abcdefghijklmnopabcdefghijklmnop";
const std::string chrome_b = "pppppppppppppppppppppppppppppppp";
const std::string firefox_id = "quantivo@example.org";

// Makes one shell word of any text. Within single quotes only the quote itself is special, so it
// closes the quoting, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string quoted(const std::string& text) {
  std::string out = "'";
  for (const char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// A file that cannot be opened reads as an empty string, without an error of its own.
std::string read_file(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The exit status is -1 when the shell did not end normally, so such a run never passes for a
// success.
struct Outcome {
  int status;
  std::string error_text;
};

// Gives each test its own temporary folder with an empty home and a stand-alone host script in
// bin. Tests call install(), then look at files() for what was written and at manifest() for what
// it holds.
class InstallHost : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X's in place, so it needs a string of its own to write to, and the
    // folder's name is known only afterwards.
    std::string pattern = (fs::temp_directory_path() / "install-host-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    fs::create_directories(root_ / "home");
    fs::create_directories(root_ / "bin");
    host_ = make_host(root_ / "bin" / "quantivo");
  }
  void TearDown() override { fs::remove_all(root_); }

  // Sets mode 744 whatever the umask is. The test of system registration relies on it, as it
  // expects the exact mode in a message.
  static fs::path make_host(const fs::path& path) {
    std::ofstream(path) << "#!/bin/sh\n";
    fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
    return path;
  }

  // Runs the installer with a clean environment: HOME in the temporary folder plus `env`.
  Outcome install(const std::vector<std::string>& args, const std::string& env = "") const {
    // PATH is expanded by the calling shell before env -i empties the environment. `env` goes in
    // unquoted so that it can hold assignments, which means callers must quote the values. --host
    // comes first, and tests that pass another one in `args` count on the later one winning.
    std::string command = "env -i PATH=\"$PATH\" HOME=" + quoted((root_ / "home").string()) + " " +
                          env + " " + quoted(QUANTIVO_INSTALL_HOST) + " --host " +
                          quoted(host_.string());
    for (const auto& arg : args) command += " " + quoted(arg);
    // Standard error goes to a file below root_, which is removed again before returning;
    // otherwise files() would count it as something the installer wrote.
    const fs::path error_file = root_ / "stderr.txt";
    command += " >/dev/null 2>" + quoted(error_file.string());
    const int raw = std::system(command.c_str());
    // system() returns a wait status, not an exit code, so it has to be taken apart first.
    Outcome run{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, read_file(error_file)};
    fs::remove(error_file);
    return run;
  }

  // Every file below the temporary folder except the host, relative to it.
  std::set<std::string> files() const {
    std::set<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(root_)) {
      // Leaves out only files directly in bin. A host in a folder below bin, or one staged
      // elsewhere, is counted, so tests with such hosts check single manifests instead.
      if (entry.is_regular_file() && entry.path().parent_path() != root_ / "bin") {
        found.insert(fs::relative(entry.path(), root_).string());
      }
    }
    return found;
  }

  // Throws when the file is missing or is not valid JSON, which fails the test.
  nlohmann::json manifest(const std::string& relative) const {
    return nlohmann::json::parse(read_file(root_ / relative));
  }

  // install() passes host_ at the time of the call, so a test that assigns another path changes
  // the host for the runs after it.
  fs::path root_;
  fs::path host_;
};

// These paths are relative to root_, in the form files() returns and manifest() takes.
const std::string chromium_file =
    "home/.config/chromium/NativeMessagingHosts/org.quantivo.host.json";
const std::string chrome_file =
    "home/.config/google-chrome/NativeMessagingHosts/org.quantivo.host.json";
const std::string firefox_file = "home/.mozilla/native-messaging-hosts/org.quantivo.host.json";

TEST_F(InstallHost, PerUserManifestsHoldNamePathTypeAndTheIdsInEachBrowsersField) {
  const Outcome run =
      install({"--chrome-id", chrome_a, "--chrome-id", chrome_b, "--firefox-id", firefox_id});
  ASSERT_EQ(run.status, 0) << run.error_text;
  EXPECT_EQ(files(), (std::set<std::string>{chromium_file, chrome_file, firefox_file}));

  // A braced list of plain strings becomes a JSON array, and arrays compare in order: the ids must
  // appear as they were given on the command line.
  const nlohmann::json origins = {"chrome-extension://" + chrome_a + "/",
                                  "chrome-extension://" + chrome_b + "/"};
  for (const auto& file : {chromium_file, chrome_file}) {
    const auto json = manifest(file);
    EXPECT_EQ(json["name"], "org.quantivo.host") << file;
    EXPECT_EQ(json["path"], host_.string()) << file;
    EXPECT_EQ(json["type"], "stdio") << file;
    EXPECT_FALSE(json["description"].get<std::string>().empty()) << file;
    EXPECT_EQ(json["allowed_origins"], origins) << file;
    EXPECT_FALSE(json.contains("allowed_extensions")) << file;
  }
  // Firefox refuses a manifest that carries Chrome's field.
  const auto firefox = manifest(firefox_file);
  EXPECT_EQ(firefox["path"], host_.string());
  // The field is a list even for a single id, so it is compared with an array of one string.
  EXPECT_EQ(firefox["allowed_extensions"], nlohmann::json({firefox_id}));
  EXPECT_FALSE(firefox.contains("allowed_origins"));
}

// The reader extension in extension/ has fixed ids; without id options they are the ones
// allowed, and a Chromium profile gets only the Chromium one.
TEST_F(InstallHost, WithoutIdsAllowsTheReaderExtension) {
  const std::string reader_origin = "chrome-extension://dehchgphekgfcchkefojcabkblhnoipc/";
  const Outcome run = install({});
  ASSERT_EQ(run.status, 0) << run.error_text;
  EXPECT_EQ(files(), (std::set<std::string>{chromium_file, chrome_file, firefox_file}));
  EXPECT_EQ(manifest(chromium_file)["allowed_origins"], nlohmann::json({reader_origin}));
  EXPECT_EQ(manifest(firefox_file)["allowed_extensions"], nlohmann::json({"reader@quantivo.org"}));

  const std::string profile = (root_ / "profile").string();
  ASSERT_EQ(install({"--user-data-dir", profile}).status, 0);
  // files() would not help here, because the manifests of the first run are still in the home
  // folder.
  EXPECT_EQ(manifest("profile/NativeMessagingHosts/org.quantivo.host.json")["allowed_origins"],
            nlohmann::json({reader_origin}));
}

TEST_F(InstallHost, OptionsChooseTheFolders) {
  struct Case {
    std::vector<std::string> args;
    std::string env;
    std::set<std::string> expected;
  };
  // Without --browser the kinds of id given decide the folders: a Chrome id alone leaves Firefox
  // out, and the other way round. In the last case DESTDIR is root_ itself, so /bin/quantivo
  // stands for the host that SetUp made.
  const std::vector<Case> cases = {
      {{"--chrome-id", chrome_a}, "", {chromium_file, chrome_file}},
      {{"--firefox-id", "{12345678-9abc-def0-1234-56789abcdef0}"}, "", {firefox_file}},
      {{"--chrome-id", chrome_a, "--browser", "chrome"}, "", {chrome_file}},
      {{"--chrome-id", chrome_a, "--name", "quantivo"},
       "",
       {"home/.config/chromium/NativeMessagingHosts/quantivo.json",
        "home/.config/google-chrome/NativeMessagingHosts/quantivo.json"}},
      {{"--chrome-id", chrome_a},
       "XDG_CONFIG_HOME=" + quoted((root_ / "config").string()),
       {"config/chromium/NativeMessagingHosts/org.quantivo.host.json",
        "config/google-chrome/NativeMessagingHosts/org.quantivo.host.json"}},
      {{"--chrome-id", chrome_a, "--user-data-dir", (root_ / "profile").string()},
       "",
       {"profile/NativeMessagingHosts/org.quantivo.host.json"}},
      // The host staged as /bin/quantivo below DESTDIR (a host in /tmp is refused).
      {{"--chrome-id", chrome_a, "--firefox-id", firefox_id, "--system", "--host", "/bin/quantivo"},
       "DESTDIR=" + quoted(root_.string()),
       {"etc/chromium/native-messaging-hosts/org.quantivo.host.json",
        "etc/opt/chrome/native-messaging-hosts/org.quantivo.host.json",
        "usr/lib/mozilla/native-messaging-hosts/org.quantivo.host.json"}},
  };
  for (const auto& c : cases) {
    const std::string label = testing::PrintToString(c.args);
    const Outcome run = install(c.args, c.env);
    EXPECT_EQ(run.status, 0) << label << run.error_text;
    EXPECT_EQ(files(), c.expected) << label;
    // Uninstalling takes the same options and environment, since they determine the folders and
    // the file name. It also empties the folder for the next case; a file left behind would spoil
    // the comparison there too.
    std::vector<std::string> uninstall = c.args;
    uninstall.push_back("--uninstall");
    EXPECT_EQ(install(uninstall, c.env).status, 0) << label;
    EXPECT_TRUE(files().empty()) << label << ": left " << testing::PrintToString(files());
  }
}

TEST_F(InstallHost, RefusesWhatCannotGoIntoAFileNameOrJsonAndWritesNothing) {
  struct Case {
    std::vector<std::string> args;
    std::string why;
  };
  // The id cases sit right at the limits: substr(1) leaves 31 of 32 letters, and the next id has
  // the right length but ends in q, one past the last letter allowed.
  const std::vector<Case> cases = {
      {{"--chrome-id", chrome_a, "--name", "Quantivo"}, "upper case in the name"},
      {{"--chrome-id", chrome_a, "--name", ".quantivo"}, "leading dot"},
      {{"--chrome-id", chrome_a, "--name", "quantivo."}, "trailing dot"},
      {{"--chrome-id", chrome_a, "--name", "org..quantivo"}, "double dot"},
      {{"--chrome-id", chrome_a, "--name", "../quantivo"}, "a path in the name"},
      {{"--chrome-id", chrome_a, "--name", "quan\"tivo"}, "a quote in the name"},
      {{"--chrome-id", chrome_a.substr(1)}, "31 letters"},
      {{"--chrome-id", "abcdefghijklmnopabcdefghijklmnoq"}, "a letter after p"},
      {{"--chrome-id", "ABCDEFGHIJKLMNOPABCDEFGHIJKLMNOP"}, "upper case id"},
      {{"--chrome-id", chrome_a + "/"}, "an origin, not an id"},
      {{"--firefox-id", "quantivo\"@example.org"}, "a quote in the add-on id"},
      {{"--firefox-id", "quantivo"}, "neither GUID nor name@domain"},
      {{"--firefox-id", "{12345678-9abc-def0-1234-56789abcdef}"}, "GUID one digit short"},
      {{"--browser", "firefox", "--chrome-id", chrome_a}, "firefox without its id"},
      {{"--browser", "opera", "--chrome-id", chrome_a}, "unknown browser"},
      {{"--chrome-id", chrome_a, "--system", "--user-data-dir", (root_ / "p").string()},
       "--system with --user-data-dir"},
      {{"--firefox-id", firefox_id, "--user-data-dir", (root_ / "p").string()},
       "a Chromium profile for Firefox"},
      {{"--chrome-id", chrome_a, "--host", (root_ / "bin" / "missing").string()}, "no host"},
      {{"--chrome-id", chrome_a, "--bogus"}, "unknown option"},
  };
  for (const auto& c : cases) {
    const Outcome run = install(c.args);
    EXPECT_NE(run.status, 0) << c.why;
    // The prefix shows that the installer itself turned the arguments down, and that the status
    // does not come from a shell that could not start it.
    EXPECT_NE(run.error_text.find("install_host: "), std::string::npos) << c.why;
    EXPECT_TRUE(files().empty()) << c.why;
  }
}

TEST_F(InstallHost, RefusesAHostThatIsNotExecutable) {
  // Replaces the whole mode, so no execute bit is left. That matters when the tests run as root,
  // who may execute a file as soon as one such bit is set.
  fs::permissions(host_, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_NE(install({"--chrome-id", chrome_a}).status, 0);
  EXPECT_TRUE(files().empty());
}

TEST_F(InstallHost, PathWithBlankQuoteAndBackslashSurvivesIntoTheManifest) {
  // In JSON the quote and the backslash have to be escaped, and the blank must not split the path
  // in the shell. Parsing the manifest undoes the escapes, so the result has to equal the plain
  // path.
  fs::create_directories(root_ / "bin" / "odd \"dir\\");
  host_ = make_host(root_ / "bin" / "odd \"dir\\" / "quantivo");
  ASSERT_EQ(install({"--chrome-id", chrome_a}).status, 0);
  EXPECT_EQ(manifest(chromium_file)["path"], host_.string());
}

TEST_F(InstallHost, RelativeHostPathIsWrittenAbsolute) {
  // Builds its own command because install() passes an absolute host and does not change folder.
  // The expected path has neither "./" nor any other trace of the folder the command ran in.
  const std::string command =
      "cd " + quoted((root_ / "bin").string()) +
      " && env -i PATH=\"$PATH\" HOME=" + quoted((root_ / "home").string()) + " " +
      quoted(QUANTIVO_INSTALL_HOST) + " --host ./quantivo --chrome-id " + chrome_a + " >/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(manifest(chromium_file)["path"], host_.string());
}

TEST_F(InstallHost, HostStagedBelowDestdirIsWrittenWithThePathItIsInstalledTo) {
  fs::create_directories(root_ / "stage/usr/bin");
  make_host(root_ / "stage/usr/bin/quantivo");
  const std::string stage = "DESTDIR=" + quoted((root_ / "stage").string());
  // --browser may be repeated, each one adding to the choice. The manifests land below the stage,
  // while the path inside them leaves the stage out, as it has to hold once the tree is installed.
  const Outcome run =
      install({"--host", "/usr/bin/quantivo", "--chrome-id", chrome_a, "--browser", "chromium",
               "--firefox-id", firefox_id, "--browser", "firefox", "--system"},
              stage);
  ASSERT_EQ(run.status, 0) << run.error_text;
  for (const auto& file : {"stage/etc/chromium/native-messaging-hosts/org.quantivo.host.json",
                           "stage/usr/lib/mozilla/native-messaging-hosts/org.quantivo.host.json"}) {
    EXPECT_EQ(manifest(file)["path"], "/usr/bin/quantivo") << file;
  }
  // Staged but not executable, or staged nowhere: refused as any missing host is.
  fs::permissions(root_ / "stage/usr/bin/quantivo", fs::perms::owner_read);
  EXPECT_NE(
      install({"--host", "/usr/bin/quantivo", "--chrome-id", chrome_a, "--system"}, stage).status,
      0);
  EXPECT_NE(
      install({"--host", "/usr/bin/quantivo-missing", "--chrome-id", chrome_a, "--system"}, stage)
          .status,
      0);
}

// A system-wide manifest makes every user's browser start the host: a host that anyone but
// root could replace, itself or through a folder above it, is refused with the reason; a
// user's own registration only warns. The cases with a safe folder chain or another owner
// need root (they use /root and chown).
TEST_F(InstallHost, SystemRegistrationRefusesAHostOthersCouldReplace) {
  // DESTDIR moves the system-wide manifests below root_, so the test does not touch the machine's
  // own folders. The host is named by its real path, and the folders above that path are what gets
  // checked.
  const std::string stage = "DESTDIR=" + quoted((root_ / "stage").string());
  const std::vector<std::string> system = {"--chrome-id", chrome_a, "--system"};
  // root_ lies in the temporary folder, which everyone may write.
  const fs::path temp = fs::temp_directory_path();
  // Runs only where the temporary folder really is open to others, as the expected message names
  // that folder. Refusal has status 2 and writes nothing; the same host registered for one user
  // gives status 0 and a warning.
  if ((fs::status(temp).permissions() & fs::perms::others_write) != fs::perms::none) {
    Outcome run = install(system, stage);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.error_text.find("refusing to register " + host_.string() + " for every user: " +
                                  temp.string() + " is writable by its group or by others"),
              std::string::npos)
        << run.error_text;
    EXPECT_TRUE(files().empty());
    run = install({"--chrome-id", chrome_a});
    EXPECT_EQ(run.status, 0) << run.error_text;
    EXPECT_NE(run.error_text.find("install_host: warning: " + temp.string()), std::string::npos)
        << run.error_text;
  }

  if (geteuid() != 0) GTEST_SKIP() << "the cases with a root-owned folder chain need root";
  // The folder has to lie below /root, because a chain through the temporary folder would be
  // refused before the single cases could make a difference.
  std::string pattern = "/root/install-host-XXXXXX";
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path safe = pattern;
  fs::create_directories(safe / "bin");
  // Sets mode 755 explicitly, since create_directories depends on the umask. Adding the write bit
  // for others then gives the 757 expected in the message, as 744 plus group write gives 764 for
  // the host.
  fs::permissions(safe / "bin", fs::perms::owner_all | fs::perms::group_read |
                                    fs::perms::group_exec | fs::perms::others_read |
                                    fs::perms::others_exec);
  host_ = make_host(safe / "bin" / "quantivo");
  // Adds or removes just the given bits, so that undo brings back exactly the mode from before
  // make.
  const auto add = [](const fs::path& path, fs::perms bits) {
    fs::permissions(path, bits, fs::perm_options::add);
  };
  const auto remove = [](const fs::path& path, fs::perms bits) {
    fs::permissions(path, bits, fs::perm_options::remove);
  };
  struct Case {
    std::string why;
    // An ASSERT in one of these ends only that function, not the test around it.
    std::function<void()> make, undo;
    std::string reason;  // empty: accepted
  };
  // The reasons are put together here from host_ and safe, so both must have their final values by
  // now. The last one stops before the owner's name, which can differ between systems.
  const std::vector<Case> cases = {
      {"root's host in root's folders", [] {}, [] {}, ""},
      {"a host its group may write", [&] { add(host_, fs::perms::group_write); },
       [&] { remove(host_, fs::perms::group_write); },
       host_.string() + " is writable by its group or by others (mode 764)"},
      {"a folder others may write", [&] { add(safe / "bin", fs::perms::others_write); },
       [&] { remove(safe / "bin", fs::perms::others_write); },
       (safe / "bin").string() + " is writable by its group or by others (mode 757)"},
      {"a host of another user", [&] { ASSERT_EQ(chown(host_.c_str(), 65534, 0), 0); },
       [&] { ASSERT_EQ(chown(host_.c_str(), 0, 0), 0); }, host_.string() + " belongs to "},
  };
  for (const auto& c : cases) {
    c.make();
    const Outcome run = install(system, stage);
    // The user's own registration goes ahead, with the same reason as a warning.
    const Outcome own = install({"--chrome-id", chrome_a});
    // Takes the change back before the results are checked, so each case starts from the accepted
    // state. Both runs must come first, as they are to see the same host.
    c.undo();
    EXPECT_EQ(own.status, 0) << c.why << own.error_text;
    if (c.reason.empty()) {
      EXPECT_EQ(run.status, 0) << c.why << run.error_text;
      // The accepted host must cause no warning either: the two texts joined are empty only if
      // both are.
      EXPECT_EQ(run.error_text + own.error_text, "") << c.why;
    } else {
      EXPECT_EQ(run.status, 2) << c.why;
      EXPECT_NE(run.error_text.find(c.reason), std::string::npos) << c.why << run.error_text;
      EXPECT_NE(own.error_text.find("warning: " + c.reason), std::string::npos)
          << c.why << own.error_text;
    }
  }
  // This folder lies outside root_, so TearDown does not remove it.
  fs::remove_all(safe);
}

TEST_F(InstallHost, ForeignManifestOfTheSameNameIsNeitherOverwrittenNorRemoved) {
  // The file has the installer's own file name and even the same "name" value, so neither is
  // enough to make it count as the installer's.
  const std::string foreign = R"({"name": "org.quantivo.host", "description": "someone else"})";
  fs::create_directories((root_ / chromium_file).parent_path());
  std::ofstream(root_ / chromium_file) << foreign;
  std::ofstream(root_ / "home/.config/chromium/NativeMessagingHosts/other.json") << "{}";

  // The foreign file makes the run fail, but it blocks only its own folder: the Chrome manifest is
  // still written.
  EXPECT_NE(install({"--chrome-id", chrome_a}).status, 0);
  EXPECT_EQ(read_file(root_ / chromium_file), foreign);
  EXPECT_EQ(manifest(chrome_file)["name"], "org.quantivo.host");

  // Uninstalling goes the same way: the status reports the file that was kept, while the Chrome
  // manifest written above is gone. other.json shows that neighbours in the folder stay as well.
  EXPECT_NE(install({"--uninstall"}).status, 0);
  EXPECT_EQ(files(), (std::set<std::string>{
                         chromium_file, "home/.config/chromium/NativeMessagingHosts/other.json"}));
  EXPECT_EQ(read_file(root_ / chromium_file), foreign);
}

TEST_F(InstallHost, ReinstallReplacesTheIds) {
  ASSERT_EQ(install({"--chrome-id", chrome_a}).status, 0);
  ASSERT_EQ(install({"--chrome-id", chrome_b}).status, 0);
  // The list holds the second id alone, so a new run replaces the manifest instead of adding to
  // its ids.
  EXPECT_EQ(manifest(chromium_file)["allowed_origins"],
            nlohmann::json({"chrome-extension://" + chrome_b + "/"}));
}

}  // namespace
