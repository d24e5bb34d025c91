#pragma once

#include <string>
#include <string_view>

namespace game {

// The device's system language and the locale code the game's locale files are named by.
class LanguageHelper {
  public:
    enum class SystemLanguage {
        Afrikaans,
        Arabic,
        Basque,
        Belarusian,
        Bulgarian,
        Catalan,
        Chinese,
        Czech,
        Danish,
        Dutch,
        English,
        Estonian,
        Faroese,
        Finnish,
        French,
        German,
        Greek,
        Hebrew,
        Hungarian,
        Icelandic,
        Indonesian,
        Italian,
        Japanese,
        Korean,
        Latvian,
        Lithuanian,
        Norwegian,
        Polish,
        Portuguese,
        Romanian,
        Russian,
        SerboCroatian,
        Slovak,
        Slovenian,
        Spanish,
        Swedish,
        Thai,
        Turkish,
        Ukrainian,
        Vietnamese,
        ChineseSimplified,
        ChineseTraditional,
        Unknown,
    };

    // "de" for German, "zh-cn" for simplified Chinese, "rn" for Unknown; "en" for anything else.
    static std::string GetLocaleCodeSystemLanguage(SystemLanguage language);
    // The code of the device's language.
    static std::string GetLocaleCodeSystemLanguage() { return GetLocaleCodeSystemLanguage(DeviceLanguage()); }

    // From the first of LC_ALL, LC_MESSAGES and LANG that is set ("de_DE.UTF-8" is German);
    // English when none is, or for "C" and "POSIX".
    static SystemLanguage DeviceLanguage();
    // A POSIX locale name ("pt_BR.UTF-8", "zh_TW", "sr@latin") as a system language; Unknown
    // for a language outside the list.
    static SystemLanguage FromPosixLocale(std::string_view locale);
};

} // namespace game
