/*
 * Pins down when component hooks fire as objects are created, switched, reparented, destroyed and
 * carried across scenes. Recorder components append each hook to one shared list, and a test
 * compares that list after every action or frame. Hooks for activation fire inside the call that
 * causes them, while Start, Update and destruction wait for Runtime::Step. The later tests use the
 * same set-up to check references, component lookup and scene loading.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

// Kept outside the components so that the log outlives them and still holds OnDestroy.
std::vector<std::string> g_calls;

// Writes each hook as "tag.Hook", so the list shows the order across several components, not just
// within one.
class Recorder : public Component {
  public:
    explicit Recorder(std::string tag) : m_tag(std::move(tag)) {}
    void Awake() override { Log("Awake"); }
    void OnEnable() override { Log("OnEnable"); }
    void Start() override { Log("Start"); }
    // Logged once per component, so the expected lists do not depend on how many frames a test
    // runs.
    void Update() override {
        if (!m_updated)
            Log("Update");
        m_updated = true;
    }
    void OnDisable() override { Log("OnDisable"); }
    void OnDestroy() override { Log("OnDestroy"); }

  private:
    void Log(const char* hook) { g_calls.push_back(m_tag + "." + hook); }
    std::string m_tag;
    bool m_updated = false;
};

class LifecycleTest : public ::testing::Test {
  protected:
    // Drops entries that an earlier test left in the shared list.
    void SetUp() override { g_calls.clear(); }
    // Hands over the list and leaves it empty, so each comparison covers just the calls since the
    // previous Take.
    std::vector<std::string> Take() { return std::exchange(g_calls, {}); }
    Runtime runtime;
};

using Calls = std::vector<std::string>;

TEST_F(LifecycleTest, HooksRunInOrderAcrossAHierarchy) {
    GameObject* parent = GameObject::Create("parent");
    GameObject* child = GameObject::Create("child", &parent->GetTransform());
    parent->AddComponent<Recorder>("p");
    child->AddComponent<Recorder>("c");
    // Awake and OnEnable run inside AddComponent, before any frame.
    EXPECT_EQ(Take(), (Calls{"p.Awake", "p.OnEnable", "c.Awake", "c.OnEnable"}));

    runtime.Step();
    // Both Starts come before the first Update, so an Update can rely on its neighbours having
    // started.
    EXPECT_EQ(Take(), (Calls{"p.Start", "c.Start", "p.Update", "c.Update"}));

    parent->SetActive(false);
    // The change reaches the child at once, parent first. The child's own flag stays true, which
    // is what lets it come back with the parent.
    EXPECT_EQ(Take(), (Calls{"p.OnDisable", "c.OnDisable"}));
    EXPECT_FALSE(child->ActiveInHierarchy());
    EXPECT_TRUE(child->ActiveSelf());

    parent->SetActive(true);
    // Reactivation repeats neither Awake nor, in later frames, what Start has done.
    EXPECT_EQ(Take(), (Calls{"p.OnEnable", "c.OnEnable"}));

    GameObject::Destroy(parent);
    EXPECT_TRUE(Take().empty()) << "destruction waits for the end of the frame";
    runtime.Step();
    // Every OnDisable in the hierarchy precedes the first OnDestroy.
    EXPECT_EQ(Take(), (Calls{"p.OnDisable", "c.OnDisable", "p.OnDestroy", "c.OnDestroy"}));
    EXPECT_EQ(GameObject::Find("child"), nullptr);
}

TEST_F(LifecycleTest, InactiveObjectWakesOnFirstActivationOnly) {
    GameObject* object = GameObject::Create("sleeper");
    object->SetActive(false);
    // On an inactive object the component is added without Awake; that hook is held back until the
    // first activation.
    object->AddComponent<Recorder>("s");
    EXPECT_TRUE(Take().empty());
    runtime.Step();
    EXPECT_TRUE(Take().empty()) << "no Start while inactive";

    object->SetActive(true);
    EXPECT_EQ(Take(), (Calls{"s.Awake", "s.OnEnable"}));
    // Toggled before a frame has run: Start is still owed and arrives once, in the next Step.
    object->SetActive(false);
    object->SetActive(true);
    EXPECT_EQ(Take(), (Calls{"s.OnDisable", "s.OnEnable"}));
    runtime.Step();
    EXPECT_EQ(Take(), (Calls{"s.Start", "s.Update"}));
}

TEST_F(LifecycleTest, DisabledComponentGetsNoStartUntilEnabled) {
    GameObject* object = GameObject::Create("o");
    auto* recorder = object->AddComponent<Recorder>("r");
    recorder->Enabled(false);
    // Discards the Awake, OnEnable and OnDisable logged so far.
    Take();
    runtime.Step();
    EXPECT_TRUE(Take().empty());
    recorder->Enabled(true);
    runtime.Step();
    EXPECT_EQ(Take(), (Calls{"r.OnEnable", "r.Start", "r.Update"}));
}

TEST_F(LifecycleTest, ReparentingUnderInactiveParentDisables) {
    GameObject* inactive = GameObject::Create("inactive");
    inactive->SetActive(false);
    GameObject* mover = GameObject::Create("mover");
    mover->AddComponent<Recorder>("m");
    Take();
    // The mover's own flag is never touched; moving it below an inactive parent is enough to
    // disable it.
    mover->GetTransform().SetParent(&inactive->GetTransform());
    EXPECT_EQ(Take(), (Calls{"m.OnDisable"}));
    EXPECT_FALSE(mover->ActiveInHierarchy());
}

TEST_F(LifecycleTest, RefReadsNullAfterDestroy) {
    GameObject* object = GameObject::Create("o");
    Ref<Recorder> ref = object->AddComponent<Recorder>("r");
    Ref<GameObject> objectRef = object;
    // Destroys the component alone, so the object and its reference stay valid until the object
    // itself is destroyed below.
    GameObject::Destroy(ref.Get());
    EXPECT_TRUE(ref) << "still alive until the end of the frame";
    runtime.Step();
    EXPECT_FALSE(ref);
    EXPECT_TRUE(objectRef);
    EXPECT_EQ(object->GetComponent<Recorder>(), nullptr);
    GameObject::Destroy(object);
    runtime.Step();
    EXPECT_FALSE(objectRef);
}

// GetComponent remembers its answers per type; adding or destroying a component must not leave a
// stale one behind, a missing one included.
TEST_F(LifecycleTest, GetComponentFollowsAddsAndDestroys) {
    GameObject* object = GameObject::Create("o");
    // Asking before anything is added makes the lookup remember a miss, which the following
    // AddComponent has to clear.
    EXPECT_EQ(object->GetComponent<Recorder>(), nullptr);
    Recorder* first = object->AddComponent<Recorder>("first");
    EXPECT_EQ(object->GetComponent<Recorder>(), first) << "a remembered miss is forgotten on add";
    Recorder* second = object->AddComponent<Recorder>("second");
    // With two of a type, the earlier one wins.
    EXPECT_EQ(object->GetComponent<Recorder>(), first);
    EXPECT_EQ(object->GetComponent<Transform>(), &object->GetTransform());
    GameObject::Destroy(first);
    EXPECT_EQ(object->GetComponent<Recorder>(), second) << "one pending destruction is skipped at once";
    runtime.Step();
    EXPECT_EQ(object->GetComponent<Recorder>(), second);
    GameObject::Destroy(second);
    runtime.Step();
    EXPECT_EQ(object->GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(object->GetComponent<Transform>(), &object->GetTransform());
}

TEST_F(LifecycleTest, ScenesReplaceObjectsButPersistentOnesSurvive) {
    runtime.RegisterScene("A", [](Scene&) { GameObject::Create("fromA")->AddComponent<Recorder>("a"); });
    runtime.RegisterScene("B", [](Scene&) { GameObject::Create("fromB"); });
    // Outside a frame the scene loads at once; its Awake and OnEnable are among the entries
    // dropped by the Take below.
    runtime.LoadScene("A");
    GameObject* keeper = GameObject::Create("keeper");
    GameObject::DontDestroyOnLoad(keeper);
    Take();

    bool foundDuringFrame = false;
    // The posted action runs inside Step, so this load is requested in mid-frame. Scene A's
    // component still gets its Start and Update in that frame before it is torn down.
    Dispatcher::Post([&] {
        SceneManager::LoadScene("B");
        foundDuringFrame = GameObject::Find("fromA") != nullptr;
    });
    runtime.Step();
    EXPECT_TRUE(foundDuringFrame) << "the switch waits for the end of the frame";
    EXPECT_EQ(GameObject::Find("fromA"), nullptr);
    EXPECT_NE(GameObject::Find("fromB"), nullptr);
    EXPECT_EQ(GameObject::Find("keeper"), keeper);
    EXPECT_EQ(runtime.ActiveScene().Name(), "B");
    EXPECT_EQ(Take(), (Calls{"a.Start", "a.Update", "a.OnDisable", "a.OnDestroy"}));
    EXPECT_FALSE(runtime.LoadScene("missing"));
}

TEST_F(LifecycleTest, AsyncLoadHoldsAtNinetyPercentUntilAllowed) {
    runtime.RegisterScene("Home", [](Scene&) { GameObject::Create("home"); });
    auto load = SceneManager::LoadSceneAsync("Home");
    ASSERT_TRUE(load);
    // Without permission, progress climbs by 0.225 a frame, reaches 0.9 after four, and stays
    // there.
    load->allowSceneActivation = false;
    std::vector<float> progress;
    for (int i = 0; i < 6; ++i) {
        runtime.Step();
        progress.push_back(load->progress);
    }
    const std::vector<float> expected{0.225f, 0.45f, 0.675f, 0.9f, 0.9f, 0.9f};
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(progress[i], expected[i], 1e-6f) << "frame " << i;
    EXPECT_FALSE(load->isDone);
    EXPECT_EQ(GameObject::Find("home"), nullptr);
    load->allowSceneActivation = true;
    // One more frame after permission builds the scene and marks the load as done.
    runtime.Step();
    EXPECT_TRUE(load->isDone);
    EXPECT_NE(GameObject::Find("home"), nullptr);
}

} // namespace
