// qkdb export and import: round trips, the published layouts of other
// password managers (hand-written fixtures), the checks made before
// anything is written, duplicates, dry runs, the notebook holding the file,
// and the hygiene of the export file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>

#include "platform/file.h"
#include "tests/tools/qkdb_test_support.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace qkdbtest {
namespace {

namespace fs = std::filesystem;

// The system's time zone for the test's lifetime (times in KeePassXC and
// Firefox files are UTC; the notebook's are local).
class TimeZone {
 public:
  explicit TimeZone(const char* zone) {
    const char* old = std::getenv("TZ");
    had_ = old != nullptr;
    if (had_) old_ = old;
    Set(zone);
  }
  ~TimeZone() { Set(had_ ? old_.c_str() : nullptr); }

 private:
  static void Set(const char* zone) {
#ifdef _WIN32
    _putenv_s("TZ", zone != nullptr ? zone : "");
    _tzset();
#else
    if (zone != nullptr)
      setenv("TZ", zone, 1);
    else
      unsetenv("TZ");
    tzset();
#endif
  }
  bool had_ = false;
  std::string old_;
};

std::string Fixture(const std::string& name) { return std::string(QK_SOURCE_DIR) + "/tests/tools/fixtures/" + name; }

// Each record of a dump from "WebName" on: what a round trip must keep.
std::vector<std::string> Contents(const std::string& path) {
  std::vector<std::string> records;
  const std::string dump = Qkdb({"dump", path}).out;
  for (std::size_t at = 0; (at = dump.find("\"WebName\"", at)) != std::string::npos;) {
    const std::size_t end = dump.find('\n', at);
    records.push_back(dump.substr(at, end - at));
    at = end;
  }
  return records;
}

class Transfer : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(source_.created() && target_.created()); }

  void Add(const std::string& site, const std::string& address, const std::string& account,
           const std::string& password, const std::string& remarks, const std::string& time) {
    Outcome added = Qkdb({"add", source_.notebook(), "1", site, address, account, password, remarks, time});
    ASSERT_EQ(added.code, 0) << added.err;
  }
  Outcome Import(const std::string& csv, std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"import", target_.notebook(), csv};
    args.insert(args.end(), extra.begin(), extra.end());
    return Qkdb(args);
  }
  std::string CsvFile(const std::string& name, const std::string& bytes) {
    const std::string path = target_.File(name);
    WriteFileBytes(path, bytes);
    return path;
  }

  NotebookFolder source_, target_;
};

TEST_F(Transfer, QuillkeepRoundTripKeepsEveryFieldInBothEncodings) {
  const std::string full_512(512, 'x');
  std::string chinese_512;
  for (int i = 0; i < 256; ++i) chinese_512 += U8(u8"网");
  Add(U8(u8"示例, \"引号\""), "https://example.com/a,b", "alice", U8(u8"密码,\"1\""), U8(u8"第一行\r\n第二行"),
      "2024-03-01 09:30:00");
  Add("gone", "", "x", "y", "", "2024-03-02");
  Add(chinese_512, full_512, full_512, full_512, chinese_512, "0100-01-01 00:00:00");
  Add("gone too", "", "x", "z", "", "2024-03-03");
  Add("", "", " ", "  ", "", "9999-12-31 23:59:59");
  // A notebook that has had deletions: ids and serials have gaps.
  ASSERT_EQ(Qkdb({"delete", source_.notebook(), "2"}).code, 0);
  ASSERT_EQ(Qkdb({"delete", source_.notebook(), "4"}).code, 0);
  ASSERT_EQ(Qkdb({"purge", source_.notebook()}).code, 0);
  const std::vector<std::string> before = Contents(source_.notebook());
  ASSERT_EQ(before.size(), 3u);

  for (const char* encoding : {"utf-8", "gbk"}) {
    SCOPED_TRACE(encoding);
    NotebookFolder fresh;
    const std::string csv = fresh.File(std::string("export-") + encoding + ".csv");
    Outcome exported = Qkdb({"export", source_.notebook(), "--encoding", encoding, "-o", csv});
    ASSERT_EQ(exported.code, 0) << exported.err;
    EXPECT_EQ(ReadFileBytes(csv).rfind("\xEF\xBB\xBF", 0) == 0, std::string(encoding) == "utf-8");
    Outcome imported = Qkdb({"import", fresh.notebook(), csv});
    ASSERT_EQ(imported.code, 0) << imported.err;
    EXPECT_EQ(imported.out, "imported 3, duplicates skipped 0, invalid 0\n");
    EXPECT_EQ(Contents(fresh.notebook()), before);
  }
}

TEST_F(Transfer, KeePassXCLayoutRoundTripsThroughUtcTimes) {
  TimeZone china("CST-8");
  Add("Mail", "https://mail.example.com", "alice", "pw", U8(u8"第一行\r\n第二行"), "2024-03-01 09:30:00");
  const std::string csv = target_.File("kx.csv");
  ASSERT_EQ(Qkdb({"export", source_.notebook(), "--format", "keepassxc", "-o", csv}).code, 0);
  const std::string text = ReadFileBytes(csv);
  EXPECT_NE(text.find("\"Group\",\"Title\",\"Username\",\"Password\",\"URL\",\"Notes\",\"TOTP\",\"Icon\",\"Last "
                      "Modified\",\"Created\"\r\n"),
            std::string::npos);
  // UTC, eight hours before the local time; notes with KeePassXC's LF.
  EXPECT_NE(text.find(U8(u8"\"Root\",\"Mail\",\"alice\",\"pw\",\"https://mail.example.com\",\"第一行\n第二行\",\"\",\"0\","
                         u8"\"2024-03-01T01:30:00Z\",\"2024-03-01T01:30:00Z\"")),
            std::string::npos)
      << text;
  ASSERT_EQ(Import(csv).code, 0);
  EXPECT_EQ(Contents(target_.notebook()), Contents(source_.notebook()));
}

TEST_F(Transfer, EachPublishedLayoutImportsFromItsFixture) {
  TimeZone china("CST-8");
  struct Case {
    const char* file;
    std::vector<std::string> extra;
    const char* summary;
    std::vector<std::string> records;  // Contents() of the notebook afterwards, in order
  } const cases[] = {
      {"keepassxc.csv", {}, "imported 3, duplicates skipped 0, invalid 0\n",
       {U8(u8R"("WebName":"Mail","WebUrl":"https://mail.example.com","UserName":"alice@example.com","PassWord":"m@il-pw","Remarks":"line one\r\nline two","Time":"2024-03-01 09:30:00"}})"),
        U8(u8R"("WebName":"","WebUrl":"https://work.example.com","UserName":"bob","PassWord":"w0rk","Remarks":"","Time":"2024-03-03 00:00:00"}})"),
        U8(u8R"("WebName":"银行","WebUrl":"","UserName":"carol","PassWord":"密码三","Remarks":"备注，中文","Time":"2024-03-03 00:00:00"}})")}},
      {"bitwarden.csv", {}, "imported 3, duplicates skipped 0, invalid 0, not logins skipped 2\n",
       {U8(u8R"("WebName":"Twitter","WebUrl":"twitter.com","UserName":"me@example.com","PassWord":"password123","Remarks":"")"),
        U8(u8R"("WebName":"EVGA","WebUrl":"https://www.evga.com/support/login.asp","UserName":"hello@example.com","PassWord":"fakepassword","Remarks":"")"),
        U8(u8R"("WebName":"My Bank","WebUrl":"https://bank.example.com/home","UserName":"john.smith","PassWord":"password123456","Remarks":"Bank PIN is 1234\r\nSecond line")")}},
      {"chrome.csv", {"--skip-invalid"}, "imported 2, duplicates skipped 0, invalid 1\n",
       {U8(u8R"("WebName":"accounts.example.com","WebUrl":"https://accounts.example.com/signin","UserName":"dave","PassWord":"d4ve-pw","Remarks":"a note\r\nover two lines")"),
        U8(u8R"("WebName":"","WebUrl":"https://untitled.example.com/","UserName":"erin","PassWord":"erin-pw","Remarks":"")")}},
      {"edge.csv", {"--format", "edge"}, "imported 1, duplicates skipped 0, invalid 0\n",
       {U8(u8R"("WebName":"edge.example.com","WebUrl":"https://edge.example.com/","UserName":"frank","PassWord":"fr4nk","Remarks":"")")}},
      {"firefox.csv", {}, "imported 2, duplicates skipped 0, invalid 0\n",
       {U8(u8R"("WebName":"example.com","WebUrl":"https://example.com","UserName":"joe@example.com","PassWord":"qwerty","Remarks":"","Time":"2020-05-16 16:30:14"}})"),
        U8(u8R"("WebName":"auth.example.com","WebUrl":"https://auth.example.com:8443","UserName":"kim","PassWord":"k1m-pw","Remarks":"","Time":"2023-11-15 06:13:20"}})")}},
      {"excel_gbk.csv", {}, "imported 2, duplicates skipped 0, invalid 0\n",
       {U8(u8R"("WebName":"网站一","WebUrl":"http://one.example","UserName":"alice","PassWord":"pw-one","Remarks":"备注, 有逗号","Time":"2024-03-01 09:30:00"}})"),
        U8(u8R"("WebName":"网站二","WebUrl":"https://two.example/login","UserName":"bob","PassWord":"密码二","Remarks":"","Time":"2024-03-02 10:00:00"}})")}},
      {"quillkeep.csv", {}, "imported 3, duplicates skipped 0, invalid 0\n",
       {U8(u8R"("WebName":"示例网站","WebUrl":"https://example.com/login","UserName":"alice","PassWord":"pw, with \"quotes\"","Remarks":"第一行\r\n第二行","Time":"2024-03-01 09:30:00"}})"),
        U8(u8R"("WebName":"","WebUrl":"","UserName":"bob","PassWord":"b0b","Remarks":"","Time":"2024-03-02 10:00:00"}})"),
        U8(u8R"("WebName":"Only a name","WebUrl":"","UserName":"carol","PassWord":"pw3","Remarks":"")")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    NotebookFolder fresh;
    std::vector<std::string> args = {"import", fresh.notebook(), Fixture(c.file)};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    Outcome outcome = Qkdb(args);
    ASSERT_EQ(outcome.code, 0) << outcome.err;
    EXPECT_EQ(outcome.out, c.summary);
    const std::vector<std::string> got = Contents(fresh.notebook());
    ASSERT_EQ(got.size(), c.records.size());
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i].rfind(c.records[i], 0), 0u) << got[i];
    // Ids follow the notebook's rule: the new record's number plus 10.
    EXPECT_NE(Qkdb({"dump", fresh.notebook()}).out.find("\"fields\":{\"id\":" + std::to_string(10 + got.size()) + ","),
              std::string::npos);
  }
  // What was said along the way: the TOTP secret left out, the URL-only row.
  NotebookFolder fresh;
  EXPECT_NE(Qkdb({"import", fresh.notebook(), Fixture("keepassxc.csv")}).err.find(
                "line 4, column TOTP: a TOTP secret, which the notebook has no field for, is left out"),
            std::string::npos);
  EXPECT_NE(Qkdb({"import", fresh.notebook(), Fixture("chrome.csv"), "--skip-invalid"})
                .err.find("left out: line 5, column username: empty: the notebook needs an account"),
            std::string::npos);
}

TEST_F(Transfer, AutoFindsTheColumnsInAnyOrderAndAnUnknownHeaderListsTheLayouts) {
  const std::string reordered = CsvFile("reordered.csv",
                                        "extra,password,username,note,url,name,when\r\n"
                                        "1,pw,me,,https://x.example,X,yesterday\r\n");
  Outcome imported = Import(reordered);
  EXPECT_EQ(imported.code, 0) << imported.err;
  EXPECT_EQ(Contents(target_.notebook()).size(), 1u);

  const std::string unknown = CsvFile("unknown.csv", "login,secret\r\nme,pw\r\n");
  Outcome refused = Import(unknown);
  EXPECT_EQ(refused.code, 1);
  EXPECT_NE(refused.err.find(unknown + ": the header matches no layout known: quillkeep (site, address, account, "
                                       "password, remarks, time), keepassxc"),
            std::string::npos)
      << refused.err;
  Outcome wrong = Import(reordered, {"--format", "firefox"});
  EXPECT_NE(wrong.err.find("the header lacks the columns the firefox layout needs: timeCreated"), std::string::npos)
      << wrong.err;
  EXPECT_EQ(Import(reordered, {"--format", "lastpass"}).code, 2);
}

TEST_F(Transfer, InvalidRowsAreNamedAndNothingIsImportedUnlessAskedToSkipThem) {
  const std::string too_long(513, 'r');
  const std::string csv = CsvFile(
      "bad.csv", "name,url,username,password,note\r\n"
                 "fine,https://fine.example,me,pw,\r\n" +
                     std::string("long,,me,pw2,") + too_long + "\r\n" +
                     U8(u8"smile😀,,me,pw3,\r\n") +
                     "nopass,,me,,\r\n"
                     "bad-password,,me," + U8(u8"p😀w") + ",\r\n");
  const std::string before = ReadFileBytes(target_.notebook());
  Outcome refused = Import(csv);
  EXPECT_EQ(refused.code, 1);
  for (const char* said : {"invalid: line 3, column note: 513 bytes in GBK, more than 512 (--cut-remarks cuts remarks)",
                           "invalid: line 4, column name: holds U+1F600", "invalid: line 5, column password: empty",
                           "invalid: line 6, column password: holds a character that GBK lacks",
                           "4 rows are invalid; nothing was imported"})
    EXPECT_NE(refused.err.find(said), std::string::npos) << said << "\n" << refused.err;
  EXPECT_EQ(refused.err.find("p\xF0\x9F\x98\x80w"), std::string::npos) << "a password was repeated";
  EXPECT_EQ(ReadFileBytes(target_.notebook()), before);

  Outcome skipped = Import(csv, {"--skip-invalid", "--cut-remarks"});
  EXPECT_EQ(skipped.code, 0) << skipped.err;
  EXPECT_EQ(skipped.out, "imported 2, duplicates skipped 0, invalid 3\n");
  EXPECT_NE(skipped.err.find("cut: line 3, column note: cut to 512 bytes (it had 513 bytes"), std::string::npos)
      << skipped.err;
  EXPECT_NE(skipped.err.find("left out: line 4, column name"), std::string::npos);
}

TEST_F(Transfer, ARerunAddsNothingAndADryRunWritesNothing) {
  const std::string csv = Fixture("bitwarden.csv");
  const std::string before = ReadFileBytes(target_.notebook());
  Outcome dry = Import(csv, {"--dry-run"});
  EXPECT_EQ(dry.code, 0) << dry.err;
  EXPECT_EQ(dry.out, "dry run, nothing written: would import 3, duplicates skipped 0, invalid 0, not logins skipped 2\n");
  EXPECT_EQ(ReadFileBytes(target_.notebook()), before);
  ASSERT_EQ(Import(csv).code, 0);
  Outcome again = Import(csv);
  EXPECT_EQ(again.code, 0);
  EXPECT_EQ(again.out, "imported 0, duplicates skipped 3, invalid 0, not logins skipped 2\n");
  EXPECT_EQ(Contents(target_.notebook()).size(), 3u);
  // Equal rows within one file count as duplicates too.
  const std::string twice = CsvFile("twice.csv", "name,url,username,password\r\na,u,me,pw\r\na,u,me,pw\r\n");
  EXPECT_EQ(Import(twice).out, "imported 1, duplicates skipped 1, invalid 0\n");
}

TEST_F(Transfer, ImportRefusesWhileTheNotebookHoldsTheFileAndForeignLayouts) {
  std::unique_ptr<platform::File> notebook;
  ASSERT_EQ(platform::OpenFile(target_.notebook(), platform::FileAccess::kReadWrite, platform::share::kReadWrite,
                               platform::FileDisposition::kOpenExisting, &notebook),
            platform::FileError::kNone);
  const std::string before = ReadFileBytes(target_.notebook());
  Outcome held = Import(Fixture("edge.csv"));
  EXPECT_EQ(held.code, 1);
  EXPECT_NE(held.err.find("close the notebook first"), std::string::npos) << held.err;
  notebook.reset();
  EXPECT_EQ(ReadFileBytes(target_.notebook()), before);

  const std::string other = target_.File("other.vdb");
  ASSERT_EQ(Qkdb({"create", other, "name:10:20"}).code, 0);
  Outcome foreign = Qkdb({"import", other, Fixture("edge.csv")});
  EXPECT_EQ(foreign.code, 1);
  EXPECT_NE(foreign.err.find(other + " is not a notebook database: its fields are name;"), std::string::npos)
      << foreign.err;
  EXPECT_EQ(Qkdb({"export", other, "-o", "-"}).code, 1);
}

TEST_F(Transfer, ExportIsPrivateNeverOverwritesUnaskedAndWarns) {
  Add("s", "u", "me", "secret-pw", "", "2024-03-01");
  const std::string out = target_.File("out.csv");
  Outcome first = Qkdb({"export", source_.notebook(), "-o", out});
  ASSERT_EQ(first.code, 0) << first.err;
  EXPECT_NE(first.err.find("warning: " + out + " holds every password in clear text"), std::string::npos);
#ifndef _WIN32
  struct stat info {};
  ASSERT_EQ(stat(out.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
#endif
  WriteFileBytes(out, "keep me");
  Outcome again = Qkdb({"export", source_.notebook(), "-o", out});
  EXPECT_EQ(again.code, 1);
  EXPECT_NE(again.err.find(out + " already exists: --force replaces it"), std::string::npos) << again.err;
  EXPECT_EQ(ReadFileBytes(out), "keep me");
  EXPECT_EQ(Qkdb({"export", source_.notebook(), "-o", out, "--force"}).code, 0);
  EXPECT_NE(ReadFileBytes(out).find("secret-pw"), std::string::npos);

  Outcome to_stdout = Qkdb({"export", source_.notebook(), "-o", "-"});
  EXPECT_EQ(to_stdout.code, 0);
  EXPECT_NE(to_stdout.out.find("\"secret-pw\""), std::string::npos);
  EXPECT_NE(to_stdout.err.find("warning: standard output holds every password in clear text"), std::string::npos);
  EXPECT_EQ(Qkdb({"export", source_.notebook()}).code, 2) << "no -o: where to is asked, not assumed";
}

}  // namespace
}  // namespace qkdbtest
