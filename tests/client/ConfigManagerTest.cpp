/*
 * Checks how config tables are found, descrambled, parsed, cached and looked up, by writing
 * scrambled JSON to a temporary folder and reading it back through a manager. Tests built on the
 * fixture get their own folder, manager and log capture, and a table is read from disk when a
 * lookup first needs it. The last two tests touch process-wide state, the shared manager and the
 * global data store, so they clear it before and after use.
 */
#include "client/config/ConfigManager.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "client/config/ConfigUtility.h"
#include "client/config/DirectoryTextAssetProvider.h"
#include "client/config/GameArg.h"
#include "client/config/LanguageManager.h"
#include "client/util/Utility.h"
#include "engine/core/Log.h"
#include "platform/crypto/Crypto.h"

using namespace tesmaru;
namespace fs = std::filesystem;

namespace {

// A manager separate from ConfigManager::instance(), so tables loaded by one test can't satisfy
// lookups in another.
struct FreshConfigManager : ConfigManager {};

// A content folder of scrambled tables: <dir>/Chinese/Config/<file>.bytes.
class TableDir {
 public:
  // The process id keeps test binaries running in parallel apart, and the counter keeps folders
  // within one process apart.
  TableDir() : m_dir(fs::temp_directory_path() / ("tesmaru-config-" + std::to_string(::getpid()) + "-" + std::to_string(s_next++))) {
    fs::create_directories(m_dir / "Chinese" / "Config");
  }
  ~TableDir() { fs::remove_all(m_dir); }

  // Scrambles `json` with the build key the way the content tool does, padding with
  // spaces so that the file ends in a partial block of `tail` bytes.
  void Write(const std::string& file, std::string json, std::size_t tail = 5) {
    while (json.size() % 8 != tail) json += ' ';
    auto key = platform::crypto::ParseTeaKey(TESMARU_TEA_KEY);
    std::string bytes = json;
    // Only whole 8-byte blocks are encrypted; the tail stays plain. With 20 bytes of JSON and tail
    // 5, one space pads it to 21, bytes 0 to 15 are scrambled and 16 to 20 are written as they
    // are. `tail` must be below 8, or the padding loop would never end.
    for (std::size_t i = 0; i + 8 <= bytes.size(); i += 8)
      platform::crypto::TeaEncryptBlock(*key, reinterpret_cast<std::uint8_t*>(bytes.data() + i));
    // Opening truncates, so a second Write replaces the table. The temporary stream closes at the
    // end of the statement, so the bytes are in the file before the next lookup.
    std::ofstream(m_dir / "Chinese" / "Config" / (file + ".bytes"), std::ios::binary) << bytes;
  }
  std::shared_ptr<ITextAssetProvider> Provider() const { return std::make_shared<DirectoryTextAssetProvider>(m_dir); }

 private:
  static inline int s_next = 0;
  fs::path m_dir;
};

class ConfigManagerTest : public ::testing::Test {
 protected:
  // Runs before a test writes its tables, which works because files are looked up at load time,
  // not here.
  void SetUp() override { configs.SetTextAssetProvider(tables.Provider()); }
  // Declared first so that it is destroyed last: the folder outlives the manager that reads from
  // it.
  TableDir tables;
  FreshConfigManager configs;
  engine::LogCapture log;
};

TEST_F(ConfigManagerTest, FirstRowOfAnIdWinsAndMinusOneIsSkipped) {
  tables.Write("phrase", R"({"dataList":[
      {"id":3,"content":"一心一意|三心二意","slatNum":2,"extra":"ignored"},
      {"id":-1,"content":"skipped"},
      {"id":3,"content":"second three"},
      {"id":5}]})");
  const ConfigRowMap* rows = configs.GetConfigDicByType(ConfigTypeEnum::Phrase);
  ASSERT_NE(rows, nullptr);
  // Four rows give two entries: the first id 3 and id 5. The -1 row and the second id 3 are
  // dropped, and the latter is logged.
  EXPECT_EQ(rows->size(), 2u);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "chart phrase contains repeat id:3"), 1);

  const auto* three = configs.GetConfig<PhraseData>(ConfigTypeEnum::Phrase, 3);
  ASSERT_NE(three, nullptr);
  EXPECT_EQ(three->content, "一心一意|三心二意");
  EXPECT_EQ(three->slatNum, 2);
  const auto* five = configs.GetConfig<PhraseData>(ConfigTypeEnum::Phrase, 5);
  ASSERT_NE(five, nullptr);
  EXPECT_EQ(five->content, "");  // absent members keep their defaults
  EXPECT_EQ(five->slatNum, 0);

  EXPECT_EQ(configs.GetConfig<PhraseData>(ConfigTypeEnum::Phrase, 9), nullptr);
  EXPECT_EQ(log.Count("table:Phrase, id:9 not find"), 1);
}

TEST_F(ConfigManagerTest, EveryTableReadsItsOwnFileAndColumns) {
  // The tails 0, 1 and 7 cover a file with no partial block, the shortest one and the longest one.
  tables.Write("errorCode", R"({"dataList":[{"id":1,"code":"-6","message":"登录过期","info":"i","purpose":2}]})", 0);
  tables.Write("gameArg", R"({"dataList":[{"id":4,"name":"exchangeRatio","arg":"10000"}]})", 1);
  tables.Write("tipLang", R"({"dataList":[{"id":8,"key":"k","value":"第{0}关","value_en":"Level {0}"}]})", 7);
  EXPECT_EQ(ConfigManager::GetResPathNameByTypeEnum(ConfigTypeEnum::Tiplang), "Chinese/Config/tipLang");

  const auto* code = configs.GetConfig<ErrorcodeData>(ConfigTypeEnum::Errorcode, 1);
  ASSERT_NE(code, nullptr);
  EXPECT_EQ(code->code, "-6");
  EXPECT_EQ(code->message, "登录过期");
  EXPECT_EQ(code->purpose, 2);
  // Finds the row only while the exchangeRatio constant equals the id 4 written above.
  const auto* ratio = configs.GetConfig<GameargData>(ConfigTypeEnum::Gamearg, GameArg::exchangeRatio);
  ASSERT_NE(ratio, nullptr);
  EXPECT_EQ(ratio->arg, "10000");
  const auto* tip = configs.GetConfig<TiplangData>(ConfigTypeEnum::Tiplang, 8);
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(tip->glValue(), "第{0}关");
  EXPECT_EQ(Utility::GetFieldValue<std::string>(*tip, "value_en"), "Level {0}");
  EXPECT_FALSE(Utility::GetFieldValue<std::string>(*tip, "value_jp").has_value());
  EXPECT_EQ(Utility::GetFieldValue<int>(*tip, "id"), 8);
}

TEST_F(ConfigManagerTest, LoadFailuresAreLoggedAndRetriedOnNextUse) {
  EXPECT_EQ(configs.GetConfig<TiplangData>(ConfigTypeEnum::Tiplang, 1), nullptr);
  // The lookup logs twice, but only the first line's text is checked; rfind at position 0 is a
  // prefix test, leaving the reason after "for:" free to vary.
  ASSERT_EQ(log.lines().size(), 2u);
  EXPECT_EQ(log.lines()[0].text.rfind("Name:Tiplang load failed, for:", 0), 0u) << log.lines()[0].text;
  // A failed load leaves the table unmarked, which is what lets the lookup below read the file
  // written in the meantime.
  EXPECT_FALSE(configs.IsLoaded(ConfigTypeEnum::Tiplang));

  tables.Write("tipLang", R"({"dataList":[{"id":1,"value":"微信登录"}]})");
  const auto* tip = configs.GetConfig<TiplangData>(ConfigTypeEnum::Tiplang, 1);
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(tip->value, "微信登录");
}

TEST_F(ConfigManagerTest, MalformedTablesAreLoadFailures) {
  const std::pair<const char*, std::string> cases[] = {
      {"not json", "{\"dataList\":[{\"id\":1,"},
      {"no dataList", R"({"rows":[]})"},
      {"wrongly typed column", R"({"dataList":[{"id":1,"slatNum":"two"}]})"},
      {"row not an object", R"({"dataList":[7]})"},
  };
  for (const auto& [what, json] : cases) {
    SCOPED_TRACE(what);
    log.Clear();
    tables.Write("phrase", json);
    // Loading directly, with no id lookup after it, is why one log line is expected here.
    configs.LoadConfig(ConfigTypeEnum::Phrase);
    EXPECT_FALSE(configs.IsLoaded(ConfigTypeEnum::Phrase));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].text.rfind("Name:Phrase load failed, for:", 0), 0u);
  }
}

TEST_F(ConfigManagerTest, ALoadedTableIsKeptUntilClear) {
  tables.Write("gameArg", R"({"dataList":[{"id":1,"arg":"old"}]})");
  EXPECT_EQ(configs.GetConfig<GameargData>(ConfigTypeEnum::Gamearg, 1)->arg, "old");
  tables.Write("gameArg", R"({"dataList":[{"id":1,"arg":"new"}]})");
  EXPECT_EQ(configs.GetConfig<GameargData>(ConfigTypeEnum::Gamearg, 1)->arg, "old");
  // Drops the loaded tables but keeps the provider, so the next lookup reads the rewritten file.
  configs.Clear();
  EXPECT_EQ(configs.GetConfig<GameargData>(ConfigTypeEnum::Gamearg, 1)->arg, "new");
}

TEST_F(ConfigManagerTest, ConfigUtilityReadsThroughTheSharedManager) {
  tables.Write("tipLang", R"({"dataList":[{"id":5,"value":"第{0}关"}]})");
  // A tipLang table left loaded by earlier code would be served instead of the one just written.
  ConfigManager::instance().Clear();
  ConfigManager::instance().SetTextAssetProvider(tables.Provider());
  const auto* tip = ConfigUtility::GetTiplangData(5);
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(tip->value, "第{0}关");
  EXPECT_EQ(ConfigUtility::GetConfigInfoByType(ConfigTypeEnum::Errorcode).fileName, "errorCode");
  EXPECT_EQ(ConfigUtility::GetConfigInfoByType(ConfigTypeEnum::Gamearg).fileName, "gameArg");
  EXPECT_EQ(ConfigUtility::GetConfigInfoByType(ConfigTypeEnum::Phrase).fileName, "phrase");
  ConfigManager::instance().Clear();
  // The provider points into a folder that is deleted when this test ends, so the shared manager
  // must not keep it.
  ConfigManager::instance().SetTextAssetProvider(nullptr);
}

TEST(GlobalDataTest, StoresAnyValueIncludingNone) {
  ConfigManager::ClearGlobalData();
  ConfigManager::WriteGlobalData("level", 3);
  ConfigManager::WriteGlobalData("nothing", std::any());
  EXPECT_EQ(ConfigManager::ReadGlobalData<int>("level"), 3);
  // Reading with the wrong type gives an empty optional instead of throwing.
  EXPECT_FALSE(ConfigManager::ReadGlobalData<std::string>("level").has_value());
  EXPECT_FALSE(ConfigManager::ReadGlobalData("nothing").has_value());
  // A stored empty value and an absent key both read as empty; only HasGlobalData tells them
  // apart.
  EXPECT_TRUE(ConfigManager::HasGlobalData("nothing"));
  EXPECT_FALSE(ConfigManager::HasGlobalData("absent"));
  ConfigManager::WriteGlobalData("level", 4);
  EXPECT_EQ(ConfigManager::ReadGlobalData<int>("level"), 4);
  ConfigManager::DeleteGlobalData("level");
  EXPECT_FALSE(ConfigManager::HasGlobalData("level"));
  ConfigManager::ClearGlobalData();
  EXPECT_FALSE(ConfigManager::HasGlobalData("nothing"));
}

}  // namespace
