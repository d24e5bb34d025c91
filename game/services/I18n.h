#pragma once

#include "engine/core/NetFormat.h"

#include <nlohmann/json.hpp>

#include <concepts>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// The translator of texts built in code. A key is also its English text, with placeholders
// "{0}", "{1}" ...; plural forms ("zero", "one", "other") are chosen by the first argument.
// Locale files are JSON objects at the locale path + code ("Locales/en").
class I18n {
  public:
    static constexpr const char* kDefaultLocale = "en";
    static constexpr const char* kDefaultPath = "Locales/";

    // One argument: a number (which also picks plural forms) or a text.
    class Arg {
      public:
        template <std::integral T>
        requires(!std::same_as<T, bool>) Arg(T value)
            : m_format(value), m_number(static_cast<double>(value)) {}
        Arg(bool value) : m_format(value), m_number(value ? 1.0 : 0.0) {}
        Arg(double value) : m_format(value), m_number(value) {}
        Arg(float value) : m_format(value), m_number(value) {}
        Arg(std::string value) : m_format(std::move(value)) {}
        Arg(std::string_view value) : m_format(value) {}
        Arg(const char* value) : m_format(value) {}

        const engine::FormatArg& Format() const { return m_format; }
        // Nothing for a text.
        const std::optional<double>& Number() const { return m_number; }

      private:
        engine::FormatArg m_format;
        std::optional<double> m_number;
    };

    // The game's translator.
    static I18n& Instance();

    // The translated text of key with args formatted in; the key itself, unformatted, when the
    // locale file lacks it (logged while logging is on).
    std::string Translate(std::string_view key, const std::vector<Arg>& args = {});

    const std::string& GetLocale() const { return m_currentLocale; }
    const std::string& CurrentLocale() const { return m_currentLocale; }
    // Choose a locale over the device's language, and reload. Empty is ignored.
    void SetLocale(std::string_view locale);
    // The resource folder of the locale files, and reload. Empty is ignored.
    void SetPath(std::string_view path);
    void Configure(std::string_view path, std::string_view locale, bool logMissing);

    // Loads the chosen locale, else the device's language when a file for it exists, else
    // English; a missing or broken file falls back to English.
    void InitConfig();

    // Checks a locale file's text: a JSON object (valid UTF-8, not nested too deep) whose members
    // are texts or plural forms of texts, each of whose placeholders the key's arguments can fill.
    // Appends one fault per problem, naming file and member; true when there is none.
    static bool CheckLocale(std::string_view text, const std::string& file, std::vector<std::string>& faults);

    // 0, 1 or more: the count the first argument stands for when picking a plural form.
    static long long PluralAmount(const std::vector<Arg>& args);

  private:
    void LoadLocale(std::string code);
    std::string PluralForm(const nlohmann::json& member, std::string_view key,
                           const std::vector<Arg>& args) const;

    std::optional<nlohmann::json> m_config;
    std::string m_currentLocale = kDefaultLocale;
    std::string m_localePath = kDefaultPath;
    std::string m_chosenLocale; // from SetLocale; empty: follow the device
    bool m_isLoggingMissing = true;
};

} // namespace game
