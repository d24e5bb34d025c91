#include "game/services/I18n.h"

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "game/services/LanguageHelper.h"

#include <cmath>

namespace game {

I18n& I18n::Instance() {
    static I18n instance;
    return instance;
}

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
    m_isLoggingMissing = logMissing;
    SetPath(path);
    SetLocale(locale);
    InitConfig();
}

void I18n::InitConfig() {
    std::string code = m_chosenLocale;
    if (code.empty()) {
        // Most device languages have no file: those stay in English without an error.
        code = LanguageHelper::GetLocaleCodeSystemLanguage();
        if (!engine::Resources::Instance().Exists(m_localePath + code))
            code = kDefaultLocale;
    }
    LoadLocale(std::move(code));
}

void I18n::LoadLocale(std::string code) {
    for (;;) {
        engine::Log::InfoText("ParseConfig:" + code);
        const std::string path = m_localePath + code;
        if (const auto text = engine::Resources::Instance().LoadText(path)) {
            auto document = nlohmann::json::parse(*text, nullptr, false);
            if (!document.is_discarded() && document.is_object()) {
                m_config = std::move(document);
                m_currentLocale = code;
                return;
            }
            engine::Log::Error("Locale file {} does not hold a JSON object", path);
        }
        if (code == kDefaultLocale) {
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
    if (member->is_structured())
        result = PluralForm(*member, key, args);
    else if (member->is_string())
        result = member->get<std::string>();
    else if (!member->is_null())
        result = member->dump();
    if (args.empty())
        return result;
    std::vector<engine::FormatArg> formatArgs;
    formatArgs.reserve(args.size());
    for (const Arg& arg : args)
        formatArgs.push_back(arg.Format());
    return engine::NetFormat(result, formatArgs);
}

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

long long I18n::PluralAmount(const std::vector<Arg>& args) {
    if (args.empty() || !args.front().Number())
        return 0;
    const double value = *args.front().Number();
    if (!std::isfinite(value))
        return 2;
    const double rounded = std::fabs(std::nearbyint(value)); // halves to even
    if (rounded == 0)
        return value == 0 ? 0 : 2;
    if (rounded == 1)
        return std::fabs(value) == 1 ? 1 : 2;
    return rounded > 1e18 ? 2 : static_cast<long long>(rounded);
}

} // namespace game
