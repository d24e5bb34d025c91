#pragma once

namespace game {

// The platform's store-review prompt. Here it only counts and logs the requests: the prompt
// itself and its rating answers come with the settings page's review button.
class StoreReview {
  public:
    static StoreReview& Instance();

    // Asks for the rating prompt; no answer is awaited.
    void RequestReview();
    int Requests() const { return m_requests; }

  private:
    int m_requests = 0;
};

} // namespace game
