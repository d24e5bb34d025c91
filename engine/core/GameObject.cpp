/*
 * Keeps the tree of game objects and drives the wake, enable and disable hooks of their
 * components. An object sits either in its parent's child list or in its scene's root list, and
 * Create, Reparent and DontDestroyOnLoad keep that so. SetActive and Reparent both end in
 * RefreshActiveInHierarchy, which compares the cached m_activeInHierarchy with what it should be
 * and passes a change down through Activate or Deactivate. Destroy only marks its target and
 * queues it with the Runtime.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"

#include <algorithm>
#include <vector>

namespace engine {

GameObject::GameObject(std::string name, Scene* scene) : m_name(std::move(name)), m_scene(scene) {}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, Transform* parent) {
    Runtime& runtime = Runtime::Current();
    Scene* scene = parent ? parent->GetGameObject().GetScene() : &runtime.ActiveScene();
    auto* object = new GameObject(std::move(name), scene);
    auto transform = std::make_unique<Transform>();
    transform->m_gameObject = object;
    // The transform is wired up by hand instead of through Attach; marking it awoken keeps
    // Activate from calling Awake on it.
    transform->m_awoken = true;
    object->m_transform = transform.get();
    object->m_components.push_back(std::move(transform));
    if (parent) {
        parent->m_children.push_back(object->m_transform);
        object->m_transform->m_parent = parent;
        // Under an inactive parent the new object starts inactive, so components added to it wait
        // for Activate to wake them.
        object->m_activeInHierarchy = parent->GetGameObject().ActiveInHierarchy();
    } else {
        scene->m_roots.push_back(object);
    }
    return object;
}

namespace {
GameObject* FindActiveByName(GameObject* object, std::string_view name) {
    // An inactive object hides its whole subtree, so the search stops here.
    if (!object->ActiveInHierarchy())
        return nullptr;
    if (object->Name() == name)
        return object;
    for (Transform* child : object->GetTransform().Children())
        if (GameObject* found = FindActiveByName(&child->GetGameObject(), name))
            return found;
    return nullptr;
}
} // namespace

GameObject* GameObject::Find(std::string_view nameOrPath) {
    // A plain name is searched for at every depth, but a path is anchored at a root: "A/B/C" needs
    // a root named "A", whose transform then looks up "B/C". If that result is missing or
    // inactive, the next root is tried.
    const size_t slash = nameOrPath.find('/');
    for (Scene* scene : Runtime::Current().LoadedScenes()) {
        for (GameObject* root : scene->Roots()) {
            if (slash == std::string_view::npos) {
                if (GameObject* found = FindActiveByName(root, nameOrPath))
                    return found;
            } else if (root->Name() == nameOrPath.substr(0, slash)) {
                Transform* found = root->GetTransform().Find(nameOrPath.substr(slash + 1));
                if (found && found->GetGameObject().ActiveInHierarchy())
                    return &found->GetGameObject();
            }
        }
    }
    return nullptr;
}

void GameObject::Destroy(GameObject* object) {
    if (!object || object->m_destroyPending)
        return;
    // Set before queueing, so repeated calls queue the object once.
    object->m_destroyPending = true;
    Runtime::Current().QueueDestroy(object);
}

void GameObject::Destroy(Component* component) {
    if (!component || component->m_destroyPending)
        return;
    if (component == component->m_gameObject->m_transform) {
        Log::Warn("A Transform cannot be destroyed; destroy its GameObject instead ({})", component->Name());
        return;
    }
    component->m_destroyPending = true;
    Runtime::Current().QueueDestroy(component);
}

void GameObject::DontDestroyOnLoad(GameObject* object) {
    if (!object)
        return;
    // Scenes list only roots, so passing a child moves the whole tree it belongs to.
    GameObject* root = &object->GetTransform().Root()->GetGameObject();
    Scene& persistent = Runtime::Current().PersistentScene();
    if (root->m_scene == &persistent)
        return;
    std::erase(root->m_scene->m_roots, root);
    persistent.m_roots.push_back(root);
    root->SetScene(&persistent);
}

std::string GameObject::Path() const {
    // Collected from leaf to root, then joined backwards: {Leaf, Child, Root} becomes
    // "Root/Child/Leaf".
    std::vector<const std::string*> names{&m_name};
    for (Transform* t = m_transform->Parent(); t; t = t->Parent())
        names.push_back(&t->Name());
    std::string path = *names.back();
    for (auto name = names.rbegin() + 1; name != names.rend(); ++name)
        path.append(1, '/').append(**name);
    return path;
}

void GameObject::SetActive(bool active) {
    if (m_activeSelf == active)
        return;
    m_activeSelf = active;
    // Under an inactive parent this changes nothing yet; the new m_activeSelf takes effect when
    // the parent is activated.
    RefreshActiveInHierarchy();
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    raw->m_gameObject = this;
    m_components.push_back(std::move(component));
    Runtime::Current().Register(raw);
    if (!m_activeInHierarchy)
        return; // wakes when the object first becomes active
    // Set before the call, so that an Activate triggered from inside Awake does not wake the
    // component twice.
    raw->m_awoken = true;
    raw->Awake();
    // Awake may have disabled or destroyed the component, switched the object off, or switched it
    // off and on again so that OnEnable has already run; hence all four checks.
    if (raw->m_enabled && m_activeInHierarchy && !raw->m_enableCalled && !raw->m_destroyPending) {
        raw->m_enableCalled = true;
        raw->OnEnable();
    }
}

void GameObject::Reparent(Transform* parent) {
    Transform* transform = m_transform;
    // The old link is removed first, while m_scene still names the scene whose root list holds
    // this object.
    if (Transform* old = transform->m_parent)
        std::erase(old->m_children, transform);
    else
        std::erase(m_scene->m_roots, this);
    transform->m_parent = parent;
    if (parent) {
        parent->m_children.push_back(transform);
        if (parent->GetGameObject().m_scene != m_scene)
            SetScene(parent->GetGameObject().m_scene);
    } else {
        m_scene->m_roots.push_back(this);
    }
    transform->MarkDirty();
    // Needs the new parent link in place: an active object moved under an inactive parent is
    // deactivated here, and the reverse wakes it.
    RefreshActiveInHierarchy();
}

int GameObject::RootIndex() const {
    const auto& roots = m_scene->m_roots;
    return static_cast<int>(std::find(roots.begin(), roots.end(), this) - roots.begin());
}

void GameObject::RootIndex(int index) {
    auto& roots = m_scene->m_roots;
    std::erase(roots, this);
    // The index counts positions after removal: with roots A, B, C, moving A to 2 gives B, C, A,
    // and 99 is clamped to the same place.
    index = std::clamp(index, 0, static_cast<int>(roots.size()));
    roots.insert(roots.begin() + index, this);
}

// Updates the scene pointer held by each object of the subtree; the root lists are left to the
// caller.
void GameObject::SetScene(Scene* scene) {
    m_scene = scene;
    for (Transform* child : m_transform->Children())
        child->GetGameObject().SetScene(scene);
}

void GameObject::RefreshActiveInHierarchy() {
    const Transform* parent = m_transform->Parent();
    // Reading only the direct parent's cached flag is enough, because Activate and Deactivate
    // update an object before its children.
    const bool shouldBeActive = m_activeSelf && (!parent || parent->GetGameObject().m_activeInHierarchy);
    // An unchanged object ends the walk, so a child switched off by its own flag stays off, along
    // with everything below it.
    if (shouldBeActive == m_activeInHierarchy)
        return;
    if (shouldBeActive)
        Activate();
    else
        Deactivate();
}

// Hooks may add components or children while they run: walk by index, children by copy.
void GameObject::Activate() {
    // Set before the hooks run, so that they see the object as active and can switch it off again.
    m_activeInHierarchy = true;
    for (size_t i = 0; i < m_components.size(); ++i) {
        Component* component = m_components[i].get();
        if (component->m_destroyPending)
            continue;
        if (!component->m_awoken) {
            component->m_awoken = true;
            component->Awake();
        }
        // Awake may have deactivated the object; enabling components or children after that would
        // be wrong.
        if (!m_activeInHierarchy)
            return;
        if (component->m_enabled && !component->m_enableCalled) {
            component->m_enableCalled = true;
            component->OnEnable();
        }
    }
    // If the last OnEnable switched this object off, the children read the cleared flag and stay
    // inactive.
    for (GameObject* child : ChildObjects())
        child->RefreshActiveInHierarchy();
}

void GameObject::Deactivate() {
    m_activeInHierarchy = false;
    Runtime& runtime = Runtime::Current();
    for (size_t i = 0; i < m_components.size(); ++i) {
        Component* component = m_components[i].get();
        // Pairs each OnDisable with an earlier OnEnable; clearing the flag lets the next Activate
        // enable the component again.
        if (component->m_enableCalled) {
            component->m_enableCalled = false;
            component->OnDisable();
        }
        runtime.StopRoutines(component);
    }
    for (GameObject* child : ChildObjects())
        child->RefreshActiveInHierarchy();
}

// Returns a copy, so hooks can add or move children while a caller loops over it.
std::vector<GameObject*> GameObject::ChildObjects() const {
    std::vector<GameObject*> children;
    children.reserve(m_transform->Children().size());
    for (Transform* child : m_transform->Children())
        children.push_back(&child->GetGameObject());
    return children;
}

GameObject* GameObject::ParentObject() const {
    Transform* parent = m_transform->Parent();
    return parent ? &parent->GetGameObject() : nullptr;
}

} // namespace engine
