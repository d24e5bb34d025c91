/*
 * Looks up texts by key in one JSON locale file held in m_config. Changing the locale or the path
 * goes through InitConfig, which settles the code, to LoadLocale, which reads the file and falls
 * back to the default locale. Translate loads the file itself if none is held, so no set-up call
 * is needed first. A key without an entry is returned as its own text, and plural entries are
 * resolved by the first argument before the placeholders are filled.
 */
#include "game/services/I18n.h"

#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/core/NetFormat.h"
#include "engine/resources/Resources.h"
#include "game/services/LanguageHelper.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace game {

I18n& I18n::Instance() {
    static I18n instance;
    return instance;
}

// An empty locale keeps the earlier choice and does not reload.
void I18n::SetLocale(std::string_view locale) {
    if (locale.empty())
        return;
    m_chosenLocale = locale;
    InitConfig();
}

void I18n::SetPath(std::string_view path) {
    if (path.empty())
        return;
    m_localePath = path;
    InitConfig();
}

void I18n::Configure(std::string_view path, std::string_view locale, bool logMissing) {
    // Set before the loads below. The last InitConfig matters when path and locale are both empty,
    // since both setters then return without loading.
    m_isLoggingMissing = logMissing;
    SetPath(path);
    SetLocale(locale);
    InitConfig();
}

void I18n::InitConfig() {
    // A locale chosen by the player is not checked for a file here; LoadLocale logs its code and
    // falls back by itself.
    std::string code = m_chosenLocale;
    if (code.empty()) {
        // Most device languages have no file: those stay in English without an error.
        code = LanguageHelper::GetLocaleCodeSystemLanguage();
        if (!engine::Resources::Instance().Exists(m_localePath + code))
            code = kDefaultLocale;
    }
    LoadLocale(std::move(code));
}

namespace {

// Arguments a text's placeholders ask for: one past the highest "{N" index; 0 without any.
std::size_t ArgumentsAskedFor(std::string_view text) {
    std::size_t needed = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '{')
            continue;
        // A doubled brace is an escaped literal, so both characters are skipped and "{{0}}" asks
        // for no argument.
        if (i + 1 < text.size() && text[i + 1] == '{') {
            ++i;
            continue;
        }
        // Reads at most six digits, which keeps the index far from overflow. "{0} of {2}" gives 3,
        // because index 2 needs three arguments even though index 1 is not used.
        std::size_t index = 0;
        std::size_t digits = 0;
        while (i + 1 + digits < text.size() &&
               std::isdigit(static_cast<unsigned char>(text[i + 1 + digits])) && digits < 6)
            index = index * 10 + static_cast<std::size_t>(text[i + 1 + digits++] - '0');
        if (digits > 0)
            needed = std::max(needed, index + 1);
    }
    return needed;
}

void CheckLocaleText(const nlohmann::json& value, const std::string& key, const std::string& field,
                     const std::string& file, std::vector<std::string>& faults) {
    if (!value.is_string()) {
        faults.push_back("Locale file " + file + ": " + field + " must be a text (is " + value.type_name() +
                         ")");
        return;
    }
    const std::string text = value.get<std::string>();
    // The key is itself a text with placeholders, so it tells how many arguments callers pass. For
    // the key "Level {0}" the text "Stufe {1}" asks for 2 with 1 available and is a fault. The
    // trial format with zeros also catches malformed placeholders that the count does not see.
    const std::size_t available = ArgumentsAskedFor(key);
    const std::vector<engine::FormatArg> args(std::max<std::size_t>(available, 1), engine::FormatArg(0));
    if (ArgumentsAskedFor(text) > available || !engine::TryNetFormat(text, args))
        faults.push_back("Locale file " + file + ": " + field + " '" + text +
                         "' has a placeholder that the key's arguments cannot fill");
}

} // namespace

bool I18n::CheckLocale(std::string_view text, const std::string& file, std::vector<std::string>& faults) {
    // The caller's list may already hold faults, so success means that this call added none.
    const std::size_t before = faults.size();
    if (const auto tooDeep = engine::NestingProblem(text)) {
        faults.push_back("Locale file " + file + ": " + *tooDeep);
        return false;
    }
    // The parser rejects bytes that are not UTF-8 inside texts and keys.
    const auto document = nlohmann::json::parse(text, nullptr, false);
    // With exceptions turned off, a failed parse comes back as a discarded value, which must be
    // tested before the document is used.
    if (document.is_discarded() || !document.is_object()) {
        faults.push_back(
            "Locale file " + file + ": " +
            (document.is_discarded() ? "is not valid JSON (or not valid UTF-8)" : "must hold a JSON object"));
        return false;
    }
    for (const auto& [key, value] : document.items()) {
        const std::string field = "[" + nlohmann::json(key).dump() + "]";
        // An object holds plural forms. Each is checked against the same key and named after it,
        // as in ["{0} coins"].one.
        if (value.is_object()) {
            for (const auto& [form, member] : value.items())
                CheckLocaleText(member, key, field + "." + form, file, faults);
        } else {
            CheckLocaleText(value, key, field, file, faults);
        }
    }
    return faults.size() == before;
}

// Runs at most twice: once for the requested code and, if its file is absent or not an object,
// once for kDefaultLocale. m_currentLocale therefore names the file really in use, which can
// differ from m_chosenLocale.
void I18n::LoadLocale(std::string code) {
    for (;;) {
        engine::Log::InfoText("ParseConfig:" + code);
        const std::string path = m_localePath + code;
        if (const auto text = engine::Resources::Instance().LoadText(path)) {
            // A faulty member is named in the log; its text still shows (NetFormat never throws).
            std::vector<std::string> faults;
            CheckLocale(*text, path, faults);
            for (const std::string& fault : faults)
                engine::Log::ErrorText(fault);
            auto document = nlohmann::json::parse(*text, nullptr, false);
            if (!document.is_discarded() && document.is_object()) {
                // Replaced only once the new document has proved usable.
                m_config = std::move(document);
                m_currentLocale = code;
                return;
            }
            engine::Log::Error("Locale file {} does not hold a JSON object", path);
        }
        if (code == kDefaultLocale) {
            // Even the default failed. With m_config empty, Translate returns the keys and tries
            // to load again on its next call.
            m_config.reset();
            m_currentLocale = kDefaultLocale;
            return;
        }
        code = kDefaultLocale;
    }
}

std::string I18n::Translate(std::string_view key, const std::vector<Arg>& args) {
    if (!m_config)
        InitConfig();
    const nlohmann::json* member = nullptr;
    if (m_config)
        if (const auto found = m_config->find(key); found != m_config->end())
            member = &*found;
    if (!member) {
        if (m_isLoggingMissing)
            engine::Log::ErrorText("Missing translation for:'" + std::string(key) + "'");
        return std::string(key);
    }
    std::string result;
    // Arrays count as structured too and end up as the key in PluralForm. Numbers and booleans
    // show as their JSON text, and null gives an empty text.
    if (member->is_structured())
        result = PluralForm(*member, key, args);
    else if (member->is_string())
        result = member->get<std::string>();
    else if (!member->is_null())
        result = member->dump();
    // Without arguments the text is not formatted at all, so "{0}" and doubled braces stay as
    // written.
    if (args.empty())
        return result;
    std::vector<engine::FormatArg> formatArgs;
    formatArgs.reserve(args.size());
    for (const Arg& arg : args)
        formatArgs.push_back(arg.Format());
    return engine::NetFormat(result, formatArgs);
}

// Picks exactly one form and does not try another: if "one" is absent, "other" is not used. The
// key comes back instead, and Translate still fills its placeholders.
std::string I18n::PluralForm(const nlohmann::json& member, std::string_view key,
                             const std::vector<Arg>& args) const {
    const long long amount = PluralAmount(args);
    const char* form = amount == 0 ? "zero" : amount == 1 ? "one" : "other";
    if (member.is_object())
        if (const auto text = member.find(form); text != member.end() && text->is_string())
            return text->get<std::string>();
    if (m_isLoggingMissing)
        engine::Log::ErrorText(std::string("Missing singPlurKey:") + form + " for:" + std::string(key));
    return std::string(key);
}

// Maps the first argument to an amount where only 0 and 1 have forms of their own. No arguments or
// a first one that is not a number gives 0, the "zero" form.
long long I18n::PluralAmount(const std::vector<Arg>& args) {
    if (args.empty() || !args.front().Number())
        return 0;
    const double value = *args.front().Number();
    if (!std::isfinite(value))
        return 2;
    // The sign is dropped, so -1 counts as 1. Values that merely round to 0 or 1 are sent to 2:
    // 0.4 and 1.3 both take "other", while 0 and 1 themselves keep their forms.
    const double rounded = std::fabs(std::nearbyint(value)); // halves to even
    if (rounded == 0)
        return value == 0 ? 0 : 2;
    if (rounded == 1)
        return std::fabs(value) == 1 ? 1 : 2;
    // Caps the value before the cast, because converting a double beyond the range of long long is
    // undefined.
    return rounded > 1e18 ? 2 : static_cast<long long>(rounded);
}

} // namespace game
