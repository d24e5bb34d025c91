/*
 * Covers translation lookup and the choice of locale. SetUp writes small locale files, one of them
 * broken, and clears the locale variables so that the machine's own language has no say. The tests
 * then look up texts with different arguments, ask for missing keys and locales, and let the
 * environment pick the language. Log lines serve as the evidence for the fallbacks.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "game/services/I18n.h"
#include "game/services/LanguageHelper.h"

namespace {

using engine::Log;
using game::I18n;
using game::LanguageHelper;
namespace fs = std::filesystem;

bool Logged(const std::string& text) {
    for (const std::string& line : Log::Recent())
        if (line == text)
            return true;
    return false;
}

// Sets locale variables for one test and puts the old values back.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : m_name(name) {
        // The old value is copied into a string because the pointer from getenv may become invalid
        // once the variable is changed.
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    // An empty optional means that the variable was unset before, which differs from a variable
    // set to an empty text, so it is unset again.
    ~ScopedEnv() {
        if (m_old)
            setenv(m_name, m_old->c_str(), 1);
        else
            unsetenv(m_name);
    }

  private:
    // Only the pointer is kept, so the name must outlive this object; the tests pass string
    // literals.
    const char* m_name;
    std::optional<std::string> m_old;
};

class I18nTest : public ::testing::Test {
  protected:
    void SetUp() override {
        m_content = fs::temp_directory_path() / ("hh-i18n-" + std::to_string(getpid()));
        fs::create_directories(m_content / "Locales");
        // "{0} coins" has all three forms, while "{0} lives" lacks "zero" and "other" so that a
        // missing form can be tested.
        Write("en", R"({
            "LEVEL {0}": "LEVEL {0}",
            "{0} coins": {"zero": "no coins", "one": "one coin", "other": "{0} coins"},
            "{0} lives": {"one": "one life"}
        })");
        Write("de", R"({"LEVEL {0}": "LEVEL {0} [de]"})");
        // The JSON stops inside a string, so the file exists but cannot be parsed.
        Write("fr", "{\"LEVEL {0}\": \"broken");
        m_resources = std::make_unique<engine::Resources>(m_content);
        engine::Resources::SetInstance(m_resources.get());
        Log::ClearRecent();
    }
    void TearDown() override {
        engine::Resources::SetInstance(nullptr);
        fs::remove_all(m_content);
    }
    void Write(const std::string& code, const std::string& json) {
        std::ofstream(m_content / "Locales" / (code + ".json")) << json;
    }

    fs::path m_content;
    std::unique_ptr<engine::Resources> m_resources;
    // These members are set before SetUp runs and restored after TearDown, so the whole test sees
    // the same environment.
    ScopedEnv m_lcAll{"LC_ALL", nullptr};
    ScopedEnv m_lcMessages{"LC_MESSAGES", nullptr};
    ScopedEnv m_lang{"LANG", "C.UTF-8"};
};

TEST_F(I18nTest, PluralFormFollowsTheFirstArgument) {
    I18n translator;
    // The last argument turns the log line for missing keys on; a later test passes false and
    // expects silence.
    translator.Configure("Locales/", "en", true);
    struct Case {
        I18n::Arg arg;
        const char* expected;
    };
    // Zero takes "zero", 1 and -1 take "one", and other numbers take "other", fractions such as
    // 0.4 and 1.5 included. Booleans count as 1 and 0, and a text that is not a number counts as
    // 0.
    const Case cases[] = {
        {0, "no coins"},
        {1, "one coin"},
        {-1, "one coin"},
        {2, "2 coins"},
        {1.5, "1.5 coins"},
        {0.4, "0.4 coins"},
        {0.5, "0.5 coins"},
        {1.0f, "one coin"},
        {2.5, "2.5 coins"},
        {true, "one coin"},
        {false, "no coins"},
        {"seven", "no coins"},
        {int64_t{1} << 40, "1099511627776 coins"},
    };
    // The case of 1 << 40 guards the width of the number: its low 32 bits are all zero, so a cut
    // to 32 bits would pick "no coins".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(translator.Translate("{0} coins", {c.arg}), c.expected);
    }
    // With no argument the count is taken as zero.
    EXPECT_EQ(translator.Translate("{0} coins"), "no coins");

    EXPECT_EQ(translator.Translate("{0} lives", {3}), "3 lives"); // no "other": the key, formatted
    EXPECT_TRUE(Logged("Missing singPlurKey:other for:{0} lives"));
}

TEST_F(I18nTest, MissingKeyGivesTheKeyUnformattedAndSaysSo) {
    I18n translator;
    translator.Configure("Locales/", "en", true);
    EXPECT_EQ(translator.Translate("LEVEL {0}", {12}), "LEVEL 12");
    // A missing key comes back with its placeholder still in it, although an argument was given.
    EXPECT_EQ(translator.Translate("LVL {0}", {12}), "LVL {0}");
    EXPECT_TRUE(Logged("Missing translation for:'LVL {0}'"));

    // Removes the line logged above, which would otherwise make the last check fail.
    Log::ClearRecent();
    translator.Configure("Locales/", "en", false);
    EXPECT_EQ(translator.Translate("LVL {0}", {12}), "LVL {0}");
    EXPECT_FALSE(Logged("Missing translation for:'LVL {0}'"));
}

TEST_F(I18nTest, MissingOrBrokenLocaleFallsBackToEnglish) {
    struct Case {
        const char* locale;
        const char* expectedLocale;
        const char* expectedText;
    };
    // "xx" has no file and "fr" has a broken one. Both end on English, and CurrentLocale then
    // reports "en", not the locale that was asked for.
    const Case cases[] = {
        {"de", "de", "LEVEL 3 [de]"},
        {"xx", "en", "LEVEL 3"},
        {"fr", "en", "LEVEL 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        I18n translator;
        translator.SetLocale(c.locale);
        EXPECT_EQ(translator.CurrentLocale(), c.expectedLocale);
        EXPECT_EQ(translator.Translate("LEVEL {0}", {3}), c.expectedText);
    }
    EXPECT_TRUE(Logged("ParseConfig:xx"));
    EXPECT_TRUE(Logged("ParseConfig:en"));

    // With the fallback itself gone, a new translator has no texts and returns the key
    // unformatted.
    fs::remove(m_content / "Locales/en.json");
    I18n withoutEnglish;
    EXPECT_EQ(withoutEnglish.Translate("LEVEL {0}", {3}), "LEVEL {0}");
}

TEST_F(I18nTest, DeviceLanguageAppliesWhenItsFileExists) {
    struct Case {
        const char* lcAll;
        const char* lang;
        const char* expected;
    };
    // The region is ignored here: de_DE and de_AT both find the file "de".
    const Case cases[] = {
        {nullptr, "de_DE.UTF-8", "de"},
        {"de_AT", "ja_JP.UTF-8", "de"}, // LC_ALL wins
        {nullptr, "ja_JP.UTF-8", "en"}, // no Japanese file
        {nullptr, "C", "en"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lang);
        // Declared inside the loop, so each round restores the fixture's values before the next
        // one sets its own.
        ScopedEnv lcAll("LC_ALL", c.lcAll);
        ScopedEnv lang("LANG", c.lang);
        I18n translator;
        translator.InitConfig();
        EXPECT_EQ(translator.CurrentLocale(), c.expected);
    }
}

TEST(LanguageHelperTest, MapsPosixLocalesToLocaleCodes) {
    struct Case {
        const char* posix;
        const char* code;
    };
    // Chinese keeps its region because zh-tw and zh-cn are separate codes. Hebrew and Indonesian
    // map to the older codes iw and in, and the @latin suffix turns Serbian into sh.
    const Case cases[] = {
        {"de_DE.UTF-8", "de"}, {"zh_TW.UTF-8", "zh-tw"}, {"zh_CN", "zh-cn"}, {"he_IL", "iw"},
        {"id_ID", "in"},       {"be_BY", "by"},          {"nb_NO", "no"},    {"sr_RS@latin", "sh"},
        {"POSIX", "en"},       {"ga_IE", "rn"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.posix);
        EXPECT_EQ(LanguageHelper::GetLocaleCodeSystemLanguage(LanguageHelper::FromPosixLocale(c.posix)),
                  c.code);
    }
}

} // namespace
