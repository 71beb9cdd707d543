// The accounts file: what is (and is not) written, that it survives a
// restart, and that a damaged file stops the server instead of being lost.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/tools/devserver/dev_client.h"
#include "tools/devserver/accounts.h"
#include "tools/devserver/password_hash.h"

namespace aero::devserver::test {
namespace {

// Compares the accounts file, as raw text and as columns, with what the server answers over TCP,
// and drives AccountStore directly for the cases that need no client. A check on a column reads
// the whole file here, lets DataLines() drop blank and comment lines, then cuts one row with
// Fields(). Rows written by the server have thirteen fields, while hand-written ones may stop
// after the ninth, the password hash. Each test works in a temporary folder of its own, so
// accounts and ids start afresh.
std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Keeps the rows in file order, which the tests rely on when they pick a row by its index.
std::vector<std::string> DataLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line[0] != '#') lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::istringstream in(line);
  for (std::string f; std::getline(in, f, '\t');) fields.push_back(f);
  // getline() gives no empty last piece after a closing tab: "a\tb\t" yields two fields, and this
  // adds the third. A row without research ends in a tab and would otherwise count twelve fields
  // instead of thirteen.
  if (!line.empty() && line.back() == '\t') fields.emplace_back();
  return fields;
}

TEST_F(DevServerTest, TheFileKeepsSaltedHashesAndNeverAPassword) {
  StartServer();
  auto logic = Logic();
  ASSERT_TRUE(logic->Send(Register(2)));
  const auto guest = logic->Expect<proto::SCRegisterBack>();
  ASSERT_TRUE(guest && guest->result == 1);
  // Two accounts with the same password.
  for (const char* name : {"ace", "bee"}) {
    ASSERT_TRUE(logic->Send(proto::CSRegister{1, 0, name, "Same-Secret-9", "王牌", "139", "1234",
                                              "李四", "110101199001011234"}));
    const auto reg = logic->Expect<proto::SCRegisterBack>();
    ASSERT_TRUE(reg && reg->result == 1);
  }

  // Read while the server is still running: an account has to be in the file by the time its
  // registration is answered, not just at shutdown.
  const std::string text = ReadAll(options.accountsFile);
  EXPECT_EQ(text.find(guest->password), std::string::npos);
  EXPECT_EQ(text.find("Same-Secret-9"), std::string::npos);
  EXPECT_EQ(text.find("110101199001011234"), std::string::npos) << "the ID number is not kept";
  const std::vector<std::string> lines = DataLines(text);
  ASSERT_EQ(lines.size(), 3u);
  const std::vector<std::string> first = Fields(lines[0]);
  // Has to stop the test on a mismatch, since the fixed indexes below would run past the end of a
  // shorter row.
  ASSERT_EQ(first.size(), 13u) << lines[0];
  EXPECT_EQ(first[0], guest->account);
  EXPECT_EQ(first[1], "10001");
  EXPECT_EQ(first[7], "") << "a guest has no mobile";
  EXPECT_EQ((std::vector<std::string>(first.begin() + 9, first.end())),
            (std::vector<std::string>{"0", "1", "1000000", ""}))
      << "no experience, line 1, the first paint, no research";
  const std::vector<std::string> ace = Fields(lines[1]), bee = Fields(lines[2]);
  ASSERT_EQ(ace.size(), 13u);
  ASSERT_EQ(bee.size(), 13u);
  EXPECT_EQ(ace[7], "139");
  EXPECT_TRUE(ace[8].starts_with("pbkdf2-sha256$")) << ace[8];
  // Both accounts were registered with the same password, so equal texts here would mean a shared
  // salt or none.
  EXPECT_NE(ace[8], bee[8]) << "each hash has its own salt";

  struct stat st {};
  ASSERT_EQ(::stat(options.accountsFile.c_str(), &st), 0);
  // The mask drops the file type bits and leaves the permissions: read and write for the owner,
  // nothing for anyone else.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(DevServerTest, AccountsSurviveARestartAndIdsGoOn) {
  StartServer();
  std::optional<proto::SCRegisterBack> reg;
  {
    // The block closes this client before its server is replaced; reg is declared outside so that
    // the credentials outlive it.
    auto logic = Logic();
    ASSERT_TRUE(logic->Send(Register(2)));
    reg = logic->Expect<proto::SCRegisterBack>();
    ASSERT_TRUE(reg && reg->result == 1);
  }
  StartServer();  // a new server on the same file
  auto logic = Logic();
  ASSERT_TRUE(logic->Send(proto::CSLogin{reg->account, reg->password}));
  const auto login = logic->Expect<proto::SCLoginBack>();
  ASSERT_TRUE(login);
  EXPECT_EQ(login->result, 0);
  ASSERT_TRUE(logic->Send(Register(2)));
  const auto next = logic->Expect<proto::SCRegisterBack>();
  ASSERT_TRUE(next);
  // The first guest took 10001, so the new server must go on from the ids in the file; a counter
  // starting over would hand out 10001 twice.
  EXPECT_EQ(next->account, "guest10002");
}

TEST_F(DevServerTest, AHandWrittenAccountLogsInWithItsLongGold) {
  std::filesystem::create_directories(options.accountsFile.parent_path());
  {
    std::ofstream out(options.accountsFile);
    // The comment and the blank line have to be skipped by the loader, and the row has just nine
    // fields, so the later columns take their defaults.
    out << "# comment\n\n"
        << "rich\t20007\t大富翁\t5000000000\t321\t上校\t4\t\t" << HashPassword("gold", 1000)
        << "\n";
  }
  StartServer();
  auto logic = Logic();
  ASSERT_TRUE(logic->Send(proto::CSLogin{"rich", "gold"}));
  const auto login = logic->Expect<proto::SCLoginBack>();
  ASSERT_TRUE(login);
  ASSERT_EQ(login->result, 0);
  // Above 2147483647, the largest 32-bit value, so the total must stay 64 bits wide from the file
  // through to the login reply.
  EXPECT_EQ(login->profile.gold, 5000000000LL);
  EXPECT_EQ(login->profile.userId, 20007);
  EXPECT_EQ(login->profile.playerName, "大富翁");
  EXPECT_EQ(login->profile.flyMinutes, 321);
  EXPECT_EQ(login->profile.rankName, "上校");
  EXPECT_EQ(login->profile.skinNum, 4);
  ASSERT_TRUE(logic->Send(Register(2)));
  const auto next = logic->Expect<proto::SCRegisterBack>();
  ASSERT_TRUE(next);
  EXPECT_EQ(next->account, "guest20008") << "new ids follow the highest one";
}

TEST(AccountStore, ADamagedFileIsRefusedAndLeftAsItIs) {
  TempDir dir;
  const std::string hash = HashPassword("x", 1000);
  const std::string good = "a\t10001\tA\t0\t0\tR\t0\t\t" + hash + "\n";
  const std::string damaged[] = {
      good + "b\t10002\tB\t0\t0\tR\t0\t\n",                                     // eight fields
      good + "b\t10002\tB\t0\t0\tR\t0\t\t" + hash + "\t0\t1\n",                 // eleven fields
      good + "b\t10002\tB\t0\t0\tR\t0\t\t" + hash + "\t0\t1\t10x0000\t\n",      // paints
      good + "b\t10002\tB\t0\t0\tR\t0\t\t" + hash + "\t0\t1\t1000000\t1;rm\n",  // research
      good + "b\tten\tB\t0\t0\tR\t0\t\t" + hash + "\n",                         // not a number
      good + "b\t10002\tB\t0\t0\tR\t0\t\tplain-password\n",                     // not a hash
      good + good,                                        // the same account twice
      good + "\t10002\tB\t0\t0\tR\t0\t\t" + hash + "\n",  // no account name
      good + "b\t10002\tB\t99999999999999999999\t0\tR\t0\t\t" + hash + "\n",  // gold overflow
  };
  for (const std::string& text : damaged) {
    SCOPED_TRACE(text);
    // The same path in each round; opening it for writing empties it, so nothing is left from the
    // case before.
    const std::filesystem::path file = dir.Path() / "accounts.tsv";
    { std::ofstream(file, std::ios::binary) << text; }
    AccountStore store(file);
    std::string error;
    EXPECT_FALSE(store.Load(error));
    EXPECT_NE(error.find("line 2"), std::string::npos) << error;
    // Loading is all or nothing: the valid first row is not kept either.
    EXPECT_EQ(store.Size(), 0u);
    EXPECT_EQ(ReadAll(file), text);

    DevOptions options;
    // Ephemeral ports, so that a port already in use cannot be the reason why Open() fails.
    options.balancePort = options.logicPort = 0;
    options.accountsFile = file;
    DevServer server(options, {});
    EXPECT_FALSE(server.Open(error)) << "the server does not start on a damaged file";
  }
}

TEST(AccountStore, ALinkPlantedAtTheTemporaryFileIsNeverWrittenThrough) {
  TempDir dir;
  const std::filesystem::path file = dir.Path() / "accounts.tsv";
  const std::filesystem::path victim = dir.Path() / "victim";
  { std::ofstream(victim, std::ios::binary) << "keep me"; }
  std::filesystem::path temp = file;
  // += extends the file name itself, giving accounts.tsv.new beside the real file; /= would have
  // added a path component.
  temp += ".new";
  std::filesystem::create_symlink(victim, temp);
  AccountStore store(file);
  std::string error;
  // There is no accounts file yet, only the link, and loading accepts that as an empty store.
  ASSERT_TRUE(store.Load(error)) << error;
  Account account;
  account.account = "pilot";
  account.userId = 10001;
  account.playerName = "P";
  account.rankName = "R";
  account.passwordHash = HashPassword("x", 1000);
  ASSERT_TRUE(store.Add(account, error)) << error;
  EXPECT_EQ(ReadAll(victim), "keep me");
  // symlink_status() looks at the link itself and not at its target, so a link left behind would
  // be seen.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(temp)));
  EXPECT_NE(ReadAll(file).find("pilot"), std::string::npos);
}

TEST(AccountStore, FieldsThatWouldBreakTheFileAreRefused) {
  TempDir dir;
  // The folder "sub" does not exist: Load() accepts that, and the first Add() has to create it.
  AccountStore store(dir.Path() / "sub" / "accounts.tsv");
  std::string error;
  ASSERT_TRUE(store.Load(error)) << "a missing file is an empty store";
  Account a;
  a.account = "ok";
  a.userId = store.NextUserId();
  a.passwordHash = HashPassword("pw", 1000);
  ASSERT_TRUE(store.Add(a, error)) << error;
  EXPECT_FALSE(store.Add(a, error)) << "taken";
  // A newline would split the row and a tab would shift its columns; DEL stands for the control
  // characters beyond those two.
  for (const char* bad : {"new\nline", "ta\tb", "del\x7f"}) {
    Account b = a;
    // A new account name, so that the refusal cannot come from the name being taken.
    b.account = "b";
    b.playerName = bad;
    EXPECT_FALSE(store.Add(b, error)) << bad;
  }
  Account plain = a;
  plain.account = "plain";
  plain.passwordHash = "hunter2";
  EXPECT_FALSE(store.Add(plain, error)) << "only hash texts are stored";
  // A second store sees just what reached the disk: the one good account and no trace of the
  // refused ones.
  AccountStore reread(store.File());
  ASSERT_TRUE(reread.Load(error)) << error;
  EXPECT_EQ(reread.Size(), 1u);
  EXPECT_TRUE(reread.Find("ok"));
}

}  // namespace
}  // namespace aero::devserver::test
