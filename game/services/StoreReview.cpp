/*
 * Asks the player for a rating and remembers when not to ask again. RequestReview shows the prompt
 * if CanRequest allows it, each button leads to Answer, and Answer closes the prompt, opens the
 * store page or a mail where chosen, and stores the done flag unless the player postponed. The
 * prompt is built in code on its own canvas and tracked through m_prompt.
 */
#include "game/services/StoreReview.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/UrlOpener.h"
#include "engine/storage/SettingsStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/services/AppInfo.h"
#include "game/services/I18n.h"
#include "game/ui/PopupKit.h"
#include "game/ui/SceneKit.h"

namespace game {

namespace {

constexpr int kAlertSortingOrder = 100; // above every scene's popups

// Everything but unreserved characters is escaped, so a space becomes "%20" and the line break
// 0x0A becomes "%0A".
std::string MailEscaped(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '.' || c == '_' || c == '~';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0x0f];
        }
    }
    return out;
}

} // namespace

StoreReview& StoreReview::Instance() {
    static StoreReview review;
    return review;
}

// Without a settings store this is false, but CanRequest then refuses anyway.
bool StoreReview::Done() const {
    return m_store && m_store->GetInt(kDoneKey, 0) != 0;
}

// Needs a store to remember the answer, no earlier final answer, no prompt already up, and a
// running engine to build the prompt in.
bool StoreReview::CanRequest() const {
    return m_store && !Done() && !Showing() && engine::Runtime::HasCurrent();
}

void StoreReview::RequestReview() {
    // Counted before the check, so the "requests" value in Describe includes refused calls.
    ++m_requests;
    if (!CanRequest()) {
        engine::Log::Info("Store review: not asking now");
        return;
    }
    engine::Log::Info("Store review: rating prompt shown");
    ShowPrompt();
}

// The prompt goes away first, whatever the answer.
void StoreReview::Answer(RatingAnswer answer) {
    ClosePrompt();
    switch (answer) {
    case RatingAnswer::Rate:
        engine::UrlOpener::Open(StoreLink());
        break;
    case RatingAnswer::Feedback:
        engine::UrlOpener::Open(SupportMail(std::string(kProductName) + " feedback"));
        break;
    // Returns rather than breaks, which skips the done flag below; the other three answers,
    // feedback included, end the asking for good.
    case RatingAnswer::Postpone:
        return; // asks again another time
    case RatingAnswer::Refuse:
        break;
    }
    if (m_store) {
        m_store->SetInt(kDoneKey, 1);
        // Written out at once, so the answer is kept even if the game is closed right after.
        m_store->Flush();
    }
}

void StoreReview::Describe(nlohmann::ordered_json& state) const {
    state["review"] = {{"showing", Showing()}, {"done", Done()}, {"requests", m_requests}};
}

std::string StoreReview::StoreLink() {
    return std::string(kStoreDetailsUrl) + "?id=" + kAppIdentifier;
}

// The body starts with the product name and version followed by an empty line, leaving the
// player's text below them. Both parts are escaped so that an '&' or line break cannot end a field
// early.
std::string StoreReview::SupportMail(const std::string& subject) {
    const std::string body = std::string(kProductName) + " " + kAppVersion + "\n\n";
    return std::string("mailto:") + kSupportAddress + "?subject=" + MailEscaped(subject) +
           "&body=" + MailEscaped(body);
}

void StoreReview::ShowPrompt() {
    using namespace kit;
    engine::Canvas* canvas = RootCanvas("ReviewCanvas", kAlertSortingOrder);
    engine::GameObject& root = canvas->GetGameObject();
    // Keeps the prompt up when the scene changes beneath it.
    engine::GameObject::DontDestroyOnLoad(&root);
    Backdrop(root, "Dim", popup::Dim);
    engine::Image* panel = Panel(root, "ReviewPrompt", {0.5f, 0.5f}, {0, 0}, {860, 980}, popup::Border);
    panel->CornerRadius(40);
    engine::GameObject& alert = panel->GetGameObject();
    Place(Label(alert, "Title", I18n::Instance().Translate("Enjoying Heap Hunt?"), 68, popup::Title,
                {760, 110}),
          {0, 400});
    BodyText(alert, "Message", "Would you rate the game? It takes a moment and helps us a lot.", {0, 250},
             {740, 180}, 46);
    const struct {
        const char* name;
        const char* text;
        RatingAnswer answer;
        glm::vec4 color;
    } choices[] = {
        {"Rate", "Rate now", RatingAnswer::Rate, popup::Confirm},
        {"Feedback", "Send feedback", RatingAnswer::Feedback, popup::Neutral},
        {"Later", "Later", RatingAnswer::Postpone, popup::Neutral},
        {"No", "No, thanks", RatingAnswer::Refuse, popup::Cancel},
    };
    // Rows land at 70, -80, -230 and -380; with buttons 120 high, the step of 150 leaves gaps of
    // 30.
    float y = 70;
    for (const auto& choice : choices) {
        // The button's handler captures this copy because the choices array is gone once the
        // function returns.
        const RatingAnswer answer = choice.answer;
        ActionButton(alert, choice.name, choice.text, {0, y}, {600, 120}, choice.color,
                     [answer] { StoreReview::Instance().Answer(answer); });
        y -= 150;
    }
    // The canvas root is kept, so destroying it takes the backdrop, panel and buttons along.
    m_prompt = &root;
}

// Destruction waits for the end of the frame, so the button being handled survives its own click.
// The reference is cleared right away instead of waiting for that.
void StoreReview::ClosePrompt() {
    if (engine::GameObject* prompt = m_prompt.Get())
        engine::GameObject::Destroy(prompt);
    m_prompt = nullptr;
}

} // namespace game
