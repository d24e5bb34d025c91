#pragma once

#include "engine/core/Object.h"

#include <nlohmann/json.hpp>

#include <string>

namespace engine {
class GameObject;
class SettingsStore;
} // namespace engine

namespace game {

// The player's answer to the rating prompt.
enum class RatingAnswer { Rate, Feedback, Postpone, Refuse };

// The store-review service: a small alert over everything (it survives scene changes) that asks
// for a rating with four answers. After Rate, Feedback or Refuse it never asks again.
class StoreReview {
  public:
    static constexpr const char* kDoneKey = "reviewDone";

    static StoreReview& Instance();

    // The store that keeps "never ask again"; null forgets it (nothing is asked without one).
    void Attach(engine::SettingsStore* store) { m_store = store; }
    // Not told to stop asking and no prompt open now.
    bool CanRequest() const;
    // Shows the rating prompt when it may ask; no answer is awaited.
    void RequestReview();
    // The rating callback: what each answer does.
    void Answer(RatingAnswer answer);

    bool Showing() const { return m_prompt.Get() != nullptr; }
    bool Done() const;
    int Requests() const { return m_requests; }
    void Describe(nlohmann::ordered_json& state) const;

    // The store's details page of this game.
    static std::string StoreLink();
    // A prepared e-mail to the support address, with the version and the subject filled in.
    static std::string SupportMail(const std::string& subject);

  private:
    void ShowPrompt();
    void ClosePrompt();

    engine::SettingsStore* m_store = nullptr;
    engine::Ref<engine::GameObject> m_prompt;
    int m_requests = 0;
};

} // namespace game
