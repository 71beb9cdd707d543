#include "engine/platform/prefs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <filesystem>

#include "engine/core/log.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/paths.h"
#include "engine/platform/store_file.h"
#include "fifo_watchdog.h"
#include "tests/support/temp_folder.h"

namespace eng {
namespace {

using test::ReadText;
using test::TempFolder;
using test::WriteText;

class PrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(folder_.path().empty());
    Paths::SetDataFolder(folder_.str());
    Prefs::Reload();
    Log::Clear();
  }
  void TearDown() override {
    AtomicFile::SetInterruptBeforeRenameForTest(false);
    Paths::SetDataFolder("");
    Prefs::Reload();
  }

  std::filesystem::path File() const { return folder_.path() / "prefs.json"; }

  static int ErrorLinesWith(const std::string& text) {
    int count = 0;
    for (const LogLine& line : Log::Lines()) {
      if (line.level == LogLevel::Error && line.text.find(text) != std::string::npos) ++count;
    }
    return count;
  }

  TempFolder folder_;
};

TEST_F(PrefsTest, ValuesKeepTheirTypesAcrossAReload) {
  Prefs::WriteFloat("Volume", -12.5f);
  Prefs::WriteInt("FixRemote", 1);
  Prefs::WriteString("Local_account", "飞行员_01");
  Prefs::WriteFloat("Odd", std::nanf(""));
  EXPECT_EQ(Prefs::FilePath(), File().string());

  Prefs::Reload();
  EXPECT_TRUE(Prefs::Has("Volume"));
  EXPECT_EQ(Prefs::ReadFloat("Volume"), -12.5f);
  EXPECT_EQ(Prefs::ReadInt("FixRemote"), 1);
  EXPECT_EQ(Prefs::ReadString("Local_account"), "飞行员_01");
  EXPECT_TRUE(std::isnan(Prefs::ReadFloat("Odd")));

  // A value read as another type gives the caller's default.
  EXPECT_EQ(Prefs::ReadInt("Volume", 7), 7);
  EXPECT_EQ(Prefs::ReadFloat("FixRemote", 2.0f), 2.0f);
  EXPECT_EQ(Prefs::ReadString("FixRemote", "none"), "none");
  EXPECT_EQ(Prefs::ReadInt("Absent"), 0);
  EXPECT_FALSE(Prefs::Has("Absent"));

  // A new Set replaces value and type.
  Prefs::WriteInt("Volume", 3);
  Prefs::Reload();
  EXPECT_EQ(Prefs::ReadInt("Volume"), 3);
  EXPECT_EQ(Prefs::ReadFloat("Volume", -1.0f), -1.0f);
  EXPECT_EQ(ErrorLinesWith("preference"), 0);
}

TEST_F(PrefsTest, DeletesAreSaved) {
  Prefs::WriteInt("LockCamera", 1);
  Prefs::WriteInt("TurnY", 1);
  Prefs::Remove("LockCamera");
  Prefs::Reload();
  EXPECT_FALSE(Prefs::Has("LockCamera"));
  EXPECT_TRUE(Prefs::Has("TurnY"));

  Prefs::RemoveAll();
  Prefs::Reload();
  EXPECT_FALSE(Prefs::Has("TurnY"));
}

TEST_F(PrefsTest, ABatchSavesItsChangesOnceAtTheOutermostEnd) {
  {
    Prefs::Batch nothing;  // no change: no save
  }
  EXPECT_FALSE(std::filesystem::exists(File()));
  {
    Prefs::Batch batch;
    Prefs::WriteFloat("Volume", 0.0f);
    Prefs::WriteInt("LockCamera", 1);
    {
      Prefs::Batch inner;
      Prefs::WriteString("Local_account", "a");
      Prefs::WriteInt("TurnY", 1);
    }
    Prefs::Remove("TurnY");
    // Read back at once, on disk only at the end.
    EXPECT_EQ(Prefs::ReadInt("LockCamera"), 1);
    EXPECT_FALSE(Prefs::Has("TurnY"));
    EXPECT_FALSE(std::filesystem::exists(File()));
  }
  Prefs::Reload();
  EXPECT_TRUE(Prefs::Has("Volume"));
  EXPECT_EQ(Prefs::ReadInt("LockCamera"), 1);
  EXPECT_EQ(Prefs::ReadString("Local_account"), "a");
  EXPECT_FALSE(Prefs::Has("TurnY"));

  // A reload inside a batch saves what waited instead of dropping it.
  {
    Prefs::Batch batch;
    Prefs::WriteInt("LockCamera", 2);
    Prefs::Reload();
    EXPECT_EQ(Prefs::ReadInt("LockCamera"), 2);
  }
  // Outside a batch every write is saved at once again.
  Prefs::WriteInt("TurnY", 3);
  EXPECT_NE(ReadText(File()).find("TurnY"), std::string::npos);
}

TEST_F(PrefsTest, WriteInterruptedBeforeTheRenameKeepsTheOldValue) {
  Prefs::WriteInt("TurnY", 1);
  Prefs::WriteString("Local_account", "first");

  // The process "dies" after the temporary file is complete but before it
  // replaces the store: what was saved before must survive.
  AtomicFile::SetInterruptBeforeRenameForTest(true);
  Prefs::WriteInt("TurnY", 0);
  AtomicFile::SetInterruptBeforeRenameForTest(false);
  EXPECT_TRUE(std::filesystem::exists(AtomicFile::TempPathFor(File())));
  EXPECT_EQ(ErrorLinesWith("cannot save the preference store"), 1);

  Prefs::Reload();
  EXPECT_EQ(Prefs::ReadInt("TurnY"), 1);
  EXPECT_EQ(Prefs::ReadString("Local_account"), "first");

  // The next write replaces the stray temporary file and succeeds.
  Prefs::WriteInt("TurnY", 2);
  Prefs::Reload();
  EXPECT_EQ(Prefs::ReadInt("TurnY"), 2);
  EXPECT_EQ(Prefs::ReadString("Local_account"), "first");
  EXPECT_FALSE(std::filesystem::exists(AtomicFile::TempPathFor(File())));
}

TEST_F(PrefsTest, StrayHalfWrittenTempFileIsIgnored) {
  Prefs::WriteInt("LockCamera", 1);
  WriteText(AtomicFile::TempPathFor(File()), "{\"format\":1,\"values\":{\"LockCam");
  Prefs::Reload();
  EXPECT_EQ(Prefs::ReadInt("LockCamera"), 1);
  EXPECT_EQ(ErrorLinesWith("preference"), 0);
}

TEST_F(PrefsTest, CorruptFileReadsAsEmptyAndIsLoggedOnce) {
  const std::string cases[] = {
      "{\"format\":1,\"values\":{\"Volume\":{\"float\":",  // cut short
      "",
      "not json at all",
      "[1, 2, 3]",
      "{\"format\":1,\"values\":7}",
      std::string("\xff\xfe\x00\x01garbage", 11),
  };
  for (const std::string& bytes : cases) {
    SCOPED_TRACE(bytes);
    Log::Clear();
    WriteText(File(), bytes);
    Prefs::Reload();
    EXPECT_FALSE(Prefs::Has("Volume"));
    EXPECT_EQ(Prefs::ReadFloat("Volume", 5.0f), 5.0f);
    EXPECT_EQ(Prefs::ReadInt("TurnY"), 0);
    EXPECT_EQ(ErrorLinesWith("preference store"), 1);

    // The store stays usable: the next write makes a sound file again.
    Prefs::WriteInt("TurnY", 1);
    Prefs::Reload();
    EXPECT_EQ(Prefs::ReadInt("TurnY"), 1);
    EXPECT_EQ(ErrorLinesWith("preference store"), 1);
  }
}

TEST_F(PrefsTest, MalformedEntriesAreDroppedAndTheRestKept) {
  WriteText(File(),
            "{\"format\":1,\"values\":{"
            "\"TurnY\":{\"int\":1},"
            "\"Bad\":{\"int\":\"one\"},"
            "\"Huge\":{\"int\":99999999999},"
            "\"Volume\":{\"float\":-3.5}}}");
  EXPECT_EQ(Prefs::ReadInt("TurnY"), 1);
  EXPECT_EQ(Prefs::ReadFloat("Volume"), -3.5f);
  EXPECT_FALSE(Prefs::Has("Bad"));
  EXPECT_FALSE(Prefs::Has("Huge"));
  EXPECT_EQ(ErrorLinesWith("preference store"), 1);
}

TEST_F(PrefsTest, UnreadableFileIsLoggedOnceAndNeverFatal) {
  std::filesystem::create_directory(File());  // a folder where the file should be
  EXPECT_FALSE(Prefs::Has("Volume"));
  EXPECT_EQ(Prefs::ReadInt("TurnY", 4), 4);
  EXPECT_EQ(ErrorLinesWith("preference store unreadable"), 1);

  Prefs::WriteInt("TurnY", 1);  // cannot replace a folder: logged, kept for this run
  EXPECT_EQ(ErrorLinesWith("cannot save the preference store"), 1);
  EXPECT_EQ(Prefs::ReadInt("TurnY"), 1);
  EXPECT_EQ(ErrorLinesWith("preference store unreadable"), 1);
}

TEST_F(PrefsTest, StoreFollowsTheDataFolder) {
  Prefs::WriteInt("TurnY", 1);
  TempFolder other;
  Paths::SetDataFolder(other.str());
  EXPECT_FALSE(Prefs::Has("TurnY"));
  Prefs::WriteInt("TurnY", 2);
  Paths::SetDataFolder(folder_.str());
  EXPECT_EQ(Prefs::ReadInt("TurnY"), 1);
}

TEST_F(PrefsTest, ACorruptFileIsKeptAsideBeforeDefaultsAreWritten) {
  const std::string first = "{\"format\":1,\"values\":{\"Local_account\":{\"string\":\"pil";
  const std::string second = "{not json";
  WriteText(File(), first);
  EXPECT_FALSE(Prefs::Has("Local_account"));
  Prefs::WriteInt("TurnY", 1);  // the defaults go to a fresh file
  EXPECT_EQ(ReadText(File().string() + ".corrupt"), first);
  EXPECT_EQ(ErrorLinesWith("kept as " + File().string() + ".corrupt"), 1);

  // A second damaged file never replaces the first one kept.
  WriteText(File(), second);
  Prefs::Reload();
  EXPECT_FALSE(Prefs::Has("TurnY"));
  Prefs::WriteInt("TurnY", 2);
  EXPECT_EQ(ReadText(File().string() + ".corrupt"), first);
  EXPECT_EQ(ReadText(File().string() + ".corrupt2"), second);
  Prefs::Reload();
  EXPECT_EQ(Prefs::ReadInt("TurnY"), 2);
}

// A store file past the bound is not read (a valid one too: its size alone
// says it is not ours), is kept aside like a corrupt one, and the store goes
// on empty; a store that would grow past the bound keeps its last file.
TEST_F(PrefsTest, AFileLargerThanTheBoundIsKeptAsideUnreadAndNoSaveGrowsPastIt) {
  std::string big = "{\"format\":1,\"values\":{\"Local_account\":{\"string\":\"";
  big += std::string(kMaxStoreBytes, 'a');
  big += "\"}}}";
  WriteText(File(), big);
  EXPECT_FALSE(Prefs::Has("Local_account"));
  EXPECT_EQ(ErrorLinesWith("larger than"), 1);
  EXPECT_FALSE(std::filesystem::exists(File()));
  EXPECT_EQ(std::filesystem::file_size(File().string() + ".corrupt"), big.size());

  Prefs::WriteInt("TurnY", 1);
  Prefs::WriteString("Huge", std::string(kMaxStoreBytes, 'b'));
  EXPECT_EQ(ErrorLinesWith("cannot save the preference store: larger than"), 1);
  EXPECT_LT(std::filesystem::file_size(File()), 4096u);
  Prefs::Reload();
  EXPECT_EQ(Prefs::ReadInt("TurnY"), 1);
  EXPECT_FALSE(Prefs::Has("Huge"));
}

TEST_F(PrefsTest, AFifoInPlaceOfTheFileIsReadWithoutBlocking) {
  ASSERT_EQ(::mkfifo(File().c_str(), 0600), 0);
  test::FifoWatchdog watchdog(File().string());
  EXPECT_EQ(Prefs::ReadInt("TurnY", 3), 3);
  EXPECT_TRUE(watchdog.Stop()) << "the read waited for a writer";
  EXPECT_EQ(ErrorLinesWith("preference store unreadable"), 1);
  Prefs::WriteInt("TurnY", 1);  // a save replaces it with a real file
  Prefs::Reload();
  EXPECT_EQ(Prefs::ReadInt("TurnY"), 1);
}

TEST_F(PrefsTest, ASaveThatKeepsFailingIsLoggedOnce) {
  std::filesystem::create_directory(File());
  for (int i = 0; i < 5; ++i) Prefs::WriteInt("TurnY", i);
  EXPECT_EQ(ErrorLinesWith("cannot save the preference store"), 1);
  EXPECT_EQ(Prefs::ReadInt("TurnY"), 4);

  // The data folder cannot be made (a file in its way): told once as well.
  const std::filesystem::path blocked = folder_.path() / "blocked";
  WriteText(blocked, "x");
  Paths::SetDataFolder((blocked / "data").string());
  for (int i = 0; i < 5; ++i) Prefs::ReadInt("TurnY");
  EXPECT_EQ(ErrorLinesWith("cannot create the data folder"), 1);
}

}  // namespace
}  // namespace eng
