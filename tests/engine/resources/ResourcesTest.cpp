/*
 * Checks how resource paths become files under the content folder, and how templates are
 * registered and found by path. The fixture builds a small content folder in the temporary
 * directory, with one file placed just outside it as bait for the escape tests. Failures are
 * judged by the return value together with the log, which is shared by the whole process and
 * therefore cleared before each test. The environment variable that can name the content folder is
 * shared in the same way, so it is saved, removed and put back around each test.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

namespace {

using engine::Log;
using engine::Resources;
namespace fs = std::filesystem;

// Searches for a part of a line and leaves the log as it was, whereas TakeRecent also empties it.
bool LogHas(const std::string& text) {
    for (const std::string& line : Log::Recent()) {
        if (line.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

class ResourcesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folders.
        m_root = fs::temp_directory_path() / ("hh-resources-" + std::to_string(getpid()));
        fs::remove_all(m_root);
        m_content = m_root / "content";
        Write("Level/level_1.json", "{\"stage\":1}");
        Write("Locale/en.txt", "hello");
        Write("Sound/click.wav", "RIFF");
        Write("both.json", "json");
        Write("both.txt", "txt");
        // Resolves to secret.json directly in m_root, one level above the content folder. The file
        // has to exist, or the escape tests would pass merely because nothing was found.
        Write("../secret.json", "outside");
        // The value is copied into a string because the pointer from getenv may no longer be valid
        // after unsetenv.
        if (const char* env = std::getenv("HEAPHUNT_CONTENT")) {
            m_savedEnv = env;
        }
        unsetenv("HEAPHUNT_CONTENT");
        Log::ClearRecent();
    }
    void TearDown() override {
        // An empty optional means the variable was not set before the test, and SetUp has already
        // left it unset.
        if (m_savedEnv) {
            setenv("HEAPHUNT_CONTENT", m_savedEnv->c_str(), 1);
        }
        fs::remove_all(m_root);
    }

    void Write(const std::string& path, const std::string& text) {
        const fs::path file = m_content / path;
        // Creates the parent folders first, since an ofstream does not create them and would fail
        // without a message.
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }

    fs::path m_root;
    fs::path m_content;
    std::optional<std::string> m_savedEnv;
};

TEST_F(ResourcesTest, FindsTheContentFolder) {
    const fs::path other = m_root / "other";
    fs::create_directories(other);
    // The executable sits in a/b/c, and three steps up from there (b, a, m_root) reach the folder
    // that holds content. With the extra d, three steps end at a, so the search falls through to
    // the current folder. Neither executable exists: the paths alone decide.
    const fs::path shallowExe = m_root / "a" / "b" / "c" / "game";
    const fs::path deepExe = m_root / "a" / "b" / "c" / "d" / "game";
    const fs::path cwdContent = fs::current_path() / "content";
    struct Case {
        const char* name;
        fs::path explicitDir;
        const char* env;
        fs::path exe;
        fs::path expected;
    };
    const Case cases[] = {
        {"explicit beats env", other, m_content.c_str(), deepExe, other},
        {"env when no explicit", {}, m_content.c_str(), deepExe, m_content},
        {"missing explicit is kept, never replaced", m_root / "nope", other.c_str(), deepExe,
         m_root / "nope"},
        {"three folders above the executable", {}, nullptr, shallowExe, m_content},
        {"too deep: current folder", {}, nullptr, deepExe, cwdContent},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The variable outlives the loop pass that set it, so a case without one has to remove it.
        if (c.env != nullptr) {
            setenv("HEAPHUNT_CONTENT", c.env, 1);
        } else {
            unsetenv("HEAPHUNT_CONTENT");
        }
        EXPECT_EQ(Resources::FindContentDir(c.explicitDir, c.exe), c.expected);
    }
    EXPECT_TRUE(LogHas("Content folder " + (m_root / "nope").string() + " (from --content) does not exist"));
}

TEST_F(ResourcesTest, LoadsTextsWithOrWithoutExtension) {
    const Resources resources(m_content);
    // The name both matches a .json and a .txt file, and its expected text shows that .json wins.
    // A path that already carries its extension is found as it stands.
    const std::pair<const char*, const char*> cases[] = {
        {"Level/level_1", "{\"stage\":1}"},
        {"Level/level_1.json", "{\"stage\":1}"},
        {"Locale/en", "hello"},
        {"Sound/click.wav", "RIFF"},
        {"both", "json"},
    };
    for (const auto& [path, text] : cases) {
        SCOPED_TRACE(path);
        EXPECT_TRUE(resources.Exists(path));
        EXPECT_EQ(resources.LoadText(path), std::optional<std::string>(text));
    }
    // The extension may come with or without its dot, and both forms give the same path.
    EXPECT_EQ(resources.FullPath("Sound/click", ".wav"), m_content / "Sound/click.wav");
    EXPECT_EQ(resources.FullPath("Sound/click", "wav"), m_content / "Sound/click.wav");
    EXPECT_TRUE(Log::Recent().empty());
}

TEST_F(ResourcesTest, MissingResourceIsAClearError) {
    const Resources resources(m_content);
    EXPECT_FALSE(resources.Exists("Level/level_9"));
    // Exists is a plain question and leaves the log empty for a missing file. LoadText on the same
    // path writes exactly one line.
    EXPECT_TRUE(Log::Recent().empty());
    EXPECT_EQ(resources.LoadText("Level/level_9"), std::nullopt);
    EXPECT_EQ(Log::TakeRecent(), std::vector<std::string>{"Resource Level/level_9: not found (looked in " +
                                                          m_content.string() + ")"});
}

TEST_F(ResourcesTest, RejectsPathsThatLeaveTheContentFolder) {
    const Resources resources(m_content);
    const std::string outside = (m_root / "secret").string();
    // The paths climb with .., climb after entering a real folder, use backslashes, or are
    // absolute. None has an extension, so a lookup that added .json without checking the path
    // first would reach the bait file in several of these cases.
    for (const std::string& path :
         {std::string("../secret"), std::string("Level/../../secret"), std::string("..\\secret"), outside}) {
        SCOPED_TRACE(path);
        // Cleared for each path, so the message found below belongs to this path and not to the
        // one before.
        Log::ClearRecent();
        EXPECT_EQ(resources.LoadText(path), std::nullopt);
        EXPECT_FALSE(resources.Exists(path));
        EXPECT_TRUE(resources.FullPath(path, ".json").empty());
        EXPECT_TRUE(LogHas("Invalid resource path: '" + path + "'"));
    }
}

TEST_F(ResourcesTest, LinksThatLeadOutsideAreRefused) {
    // These paths contain no .. and look harmless as text, so the refusal has to come from where
    // the links lead. Both the linked file and the linked folder end at the existing secret.json.
    fs::create_symlink(m_root / "secret.json", m_content / "Level/linked.json");
    fs::create_directory_symlink(m_root, m_content / "Escape");
    fs::create_symlink(m_content / "both.json", m_content / "Level/inner.json");
    const Resources resources(m_content);
    for (const std::string path : {"Level/linked", "Escape/secret"}) {
        SCOPED_TRACE(path);
        Log::ClearRecent();
        EXPECT_FALSE(resources.Exists(path));
        EXPECT_EQ(resources.LoadText(path), std::nullopt);
        EXPECT_TRUE(resources.FullPath(path, ".json").empty());
        EXPECT_TRUE(LogHas("leads outside the content folder"));
    }
    // A link that stays inside is an ordinary file.
    EXPECT_EQ(resources.LoadText("Level/inner"), std::optional<std::string>("json"));
}

TEST_F(ResourcesTest, OversizedTextIsRefusedUnread) {
    {
        std::ofstream out(m_content / "huge.json", std::ios::binary);
        // Seeking to the limit and writing one byte gives a file of kMaxTextBytes + 1 bytes, the
        // smallest size that must be refused, without producing all that text.
        out.seekp(static_cast<std::streamoff>(Resources::kMaxTextBytes));
        out.put('x');
    }
    const Resources resources(m_content);
    std::string problem;
    // This overload hands the reason back through the string argument.
    EXPECT_EQ(resources.LoadText("huge", problem), std::nullopt);
    EXPECT_NE(problem.find("bytes, more than the"), std::string::npos) << problem;
}

TEST_F(ResourcesTest, TemplatesAreFoundByPath) {
    Resources resources(m_content);
    int firstCalls = 0;
    int secondCalls = 0;
    EXPECT_FALSE(resources.HasTemplate("Prefab/Popup"));
    // The factory returns null because only the number of calls matters here.
    resources.RegisterTemplate("Prefab/Popup", [&](engine::Transform*) {
        ++firstCalls;
        return static_cast<engine::GameObject*>(nullptr);
    });
    EXPECT_TRUE(resources.HasTemplate("Prefab/Popup"));
    const engine::TemplateFactory* factory = resources.FindTemplate("Prefab/Popup");
    ASSERT_NE(factory, nullptr);
    (*factory)(nullptr);
    EXPECT_EQ(firstCalls, 1);

    // Registering the same path again replaces the first factory without a log line: the next call
    // raises secondCalls and leaves firstCalls at 1.
    resources.RegisterTemplate("Prefab/Popup", [&](engine::Transform*) {
        ++secondCalls;
        return static_cast<engine::GameObject*>(nullptr);
    });
    (*resources.FindTemplate("Prefab/Popup"))(nullptr);
    EXPECT_EQ(firstCalls, 1);
    EXPECT_EQ(secondCalls, 1);
    EXPECT_TRUE(Log::Recent().empty());

    // FindTemplate logs a miss, while the HasTemplate call at the start of the test returned false
    // and left the log empty.
    EXPECT_EQ(resources.FindTemplate("Prefab/Missing"), nullptr);
    EXPECT_EQ(Log::TakeRecent(), std::vector<std::string>{"Template not found: Prefab/Missing"});
}

TEST(Resources, InstanceCanBeReplaced) {
    Resources local("/somewhere/content");
    Resources::SetInstance(&local);
    EXPECT_EQ(&Resources::Instance(), &local);
    // The instance is held by pointer, so it must be reset before local goes out of scope, or
    // later tests would reach a destroyed object.
    Resources::SetInstance(nullptr);
    EXPECT_NE(&Resources::Instance(), &local);
}

} // namespace
