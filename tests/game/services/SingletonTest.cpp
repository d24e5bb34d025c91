/*
 * Exercises two singleton bases through two small subclasses. Jukebox is looked up in the scene,
 * or created, when Instance is called; Tracker keeps its first copy alive and makes later copies
 * remove themselves. The tests create their own Runtime, add components, and run frames so that
 * scene loads, starts and destructions take effect. Messages are checked through the shared
 * recent-lines log, which is cleared first where lines are counted.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "game/services/ComponentSingleton.h"
#include "game/services/Singleton.h"

namespace {

using engine::GameObject;
using engine::Log;
using engine::Runtime;

class Jukebox final : public game::Singleton<Jukebox> {};

class Tracker final : public game::ComponentSingleton<Tracker> {
  public:
    // These counters are static, so they are shared by all Tracker copies and keep their values
    // from one test to the next. A test that reads them has to zero them first.
    static inline int awakened = 0;
    static inline int started = 0;
    static inline int destroyed = 0;
    static inline int repeated = 0;

  protected:
    void SingletonAwakened() override { ++awakened; }
    void SingletonStarted() override { ++started; }
    void SingletonDestroyed() override { ++destroyed; }
    // Counts the repeat, then passes the call on to the base, so a surplus copy is handled just as
    // it would be without this override.
    void NotifyInstanceRepeated() override {
        ++repeated;
        ComponentSingleton::NotifyInstanceRepeated();
    }
};

template <class T> T* AddTo(const std::string& objectName) {
    return GameObject::Create(objectName)->AddComponent<T>();
}

// Counts matching lines, not matches: a line that holds the text twice adds one.
int CountLines(const std::string& text) {
    int count = 0;
    for (const std::string& line : Log::Recent())
        count += line.find(text) != std::string::npos;
    return count;
}

TEST(SingletonTest, FindsTheSceneComponentOnceAndCreatesOneWhenMissing) {
    Runtime runtime;
    Jukebox* placed = AddTo<Jukebox>("Speakers");
    EXPECT_EQ(Jukebox::Instance(), placed);
    // The lookup also renamed the object, which was created as "Speakers".
    EXPECT_EQ(placed->GetGameObject().Name(), "Jukebox");
    GameObject::Create("Jukebox")->AddComponent<Jukebox>(); // found first time round only
    EXPECT_EQ(Jukebox::Instance(), placed);

    // A second runtime becomes the current one while the first still exists. It holds no Jukebox,
    // so Instance must create one in its persistent scene and not return the one already found.
    Runtime other;
    Jukebox* created = Jukebox::Instance();
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->GetGameObject().Name(), "Jukebox");
    EXPECT_EQ(created->GetGameObject().GetScene(), &other.PersistentScene());
    EXPECT_EQ(Jukebox::Instance(), created);
}

// Neither copy is preferred: both go and a new one is created in the persistent scene. The names
// are looked up after a frame, once the requested destruction has been carried out.
TEST(SingletonTest, DuplicatesAreAllDestroyedForAFreshOne) {
    Runtime runtime;
    Log::ClearRecent();
    Jukebox* first = AddTo<Jukebox>("A");
    Jukebox* second = AddTo<Jukebox>("B");
    Jukebox* fresh = Jukebox::Instance();
    EXPECT_NE(fresh, first);
    EXPECT_NE(fresh, second);
    EXPECT_EQ(
        CountLines(
            "Class Jukebox exists multiple times in violation of singleton pattern. Destroying all copies"),
        1);
    EXPECT_EQ(fresh->GetGameObject().GetScene(), &runtime.PersistentScene());
    runtime.Step();
    EXPECT_EQ(GameObject::Find("A"), nullptr);
    EXPECT_EQ(GameObject::Find("B"), nullptr);
    EXPECT_EQ(Jukebox::Instance(), fresh);
}

// The scene builders fill the two pointers when their scene loads, which has happened by the end
// of the step. The answer found for Home must not be kept once Main has replaced it.
TEST(SingletonTest, EachSceneServesItsOwnFoundInstance) {
    Runtime runtime;
    Jukebox* home = nullptr;
    Jukebox* level = nullptr;
    runtime.RegisterScene("Home", [&](engine::Scene&) { home = AddTo<Jukebox>("HomeBox"); });
    runtime.RegisterScene("Main", [&](engine::Scene&) { level = AddTo<Jukebox>("MainBox"); });
    runtime.LoadScene("Home");
    runtime.Step();
    EXPECT_EQ(Jukebox::Instance(), home);
    runtime.LoadScene("Main");
    runtime.Step();
    EXPECT_EQ(Jukebox::Instance(), level);
}

TEST(ComponentSingletonTest, FirstInstanceLivesOnAndCopiesRemoveThemselves) {
    Runtime runtime;
    Tracker::awakened = Tracker::started = Tracker::destroyed = Tracker::repeated = 0;
    Log::ClearRecent();
    runtime.RegisterScene("Later", [](engine::Scene&) {
        GameObject* object = GameObject::Create("LaterTracker");
        object->SetActive(false); // scene-set fields come before Awake
        object->AddComponent<Tracker>()->PrintTrace(true);
        object->SetActive(true);
    });

    // Instance creates the object and wakes it within the call, but its start waits for the next
    // frame, hence the two opposite checks on IsStarted.
    Tracker* first = Tracker::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetGameObject().Name(), "__Tracker (Singleton)");
    EXPECT_TRUE(Tracker::IsAwakened());
    EXPECT_FALSE(Tracker::IsStarted());
    runtime.Step();
    EXPECT_TRUE(Tracker::IsStarted());

    runtime.LoadScene("Later");
    runtime.Step();
    // The step before this one loads the scene and wakes the copy; this one gives its removal time
    // to complete.
    runtime.Step();
    EXPECT_EQ(Tracker::Instance(), first);
    EXPECT_EQ(Tracker::repeated, 1);
    // The copy removes its component and leaves its object in the scene.
    EXPECT_EQ(GameObject::Find("LaterTracker")->GetComponent<Tracker>(), nullptr);
    EXPECT_EQ(Tracker::awakened, 1);
    EXPECT_EQ(Tracker::started, 1);
    EXPECT_EQ(Tracker::destroyed, 0);
    EXPECT_EQ(CountLines("][TRACKER] "), 1); // only the traced copy writes, once: the warning

    GameObject::Destroy(&first->GetGameObject());
    runtime.Step();
    EXPECT_EQ(Tracker::destroyed, 1);
    EXPECT_TRUE(Tracker::IsDestroyed());
    // Once the kept instance has been destroyed, Instance returns null and does not create a
    // replacement as it did at the top of the test.
    EXPECT_EQ(Tracker::Instance(), nullptr);
}

// Two steps put the frame number at 2, and the log is cleared after them. Tracing is switched on
// while the object is inactive, so waking it writes the one expected line, which begins with the
// frame and the type name in capitals.
TEST(ComponentSingletonTest, TraceLinesCarryFrameAndTypeWhenEnabled) {
    Runtime runtime;
    runtime.Step();
    runtime.Step();
    Log::ClearRecent();
    GameObject* object = GameObject::Create("Traced");
    object->SetActive(false);
    object->AddComponent<Tracker>()->PrintTrace(true);
    object->SetActive(true);
    const auto lines = Log::Recent();
    ASSERT_EQ(lines.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(lines.front().rfind("<b>[2][TRACKER] ", 0), 0u) << lines.front();
    EXPECT_NE(lines.front().find("'Traced'"), std::string::npos);
    EXPECT_EQ(lines.front().substr(lines.front().size() - 5), " </b>");
}

} // namespace
