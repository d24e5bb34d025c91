/*
 * Finds out which language the device is set to and turns a language into the code that locale
 * files are named by. DeviceLanguage picks an environment variable, FromPosixLocale reduces its
 * value to a language, and GetLocaleCodeSystemLanguage maps that to a file code. The two mappings
 * are not mirror images: several incoming codes may share one language, so "hr_HR.UTF-8" becomes
 * SerboCroatian and then "sh". Nothing is cached, so each call to DeviceLanguage reads the
 * environment again.
 */
#include "game/services/LanguageHelper.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <utility>

namespace game {

using Language = LanguageHelper::SystemLanguage;

// The results name locale files, so changing a code here means renaming the matching file too.
// Chinese and ChineseSimplified share "zh-cn".
std::string LanguageHelper::GetLocaleCodeSystemLanguage(SystemLanguage language) {
    switch (language) {
    case Language::Afrikaans:
        return "af";
    case Language::Arabic:
        return "ar";
    case Language::Basque:
        return "eu";
    case Language::Belarusian:
        return "by";
    case Language::Bulgarian:
        return "bg";
    case Language::Catalan:
        return "ca";
    case Language::Chinese:
        return "zh-cn";
    case Language::Czech:
        return "cs";
    case Language::Danish:
        return "da";
    case Language::Dutch:
        return "nl";
    case Language::English:
        return "en";
    case Language::Estonian:
        return "et";
    case Language::Faroese:
        return "fo";
    case Language::Finnish:
        return "fi";
    case Language::French:
        return "fr";
    case Language::German:
        return "de";
    case Language::Greek:
        return "el";
    case Language::Hebrew:
        return "iw";
    case Language::Hungarian:
        return "hu";
    case Language::Icelandic:
        return "is";
    case Language::Indonesian:
        return "in";
    case Language::Italian:
        return "it";
    case Language::Japanese:
        return "ja";
    case Language::Korean:
        return "ko";
    case Language::Latvian:
        return "lv";
    case Language::Lithuanian:
        return "lt";
    case Language::Norwegian:
        return "no";
    case Language::Polish:
        return "pl";
    case Language::Portuguese:
        return "pt";
    case Language::Romanian:
        return "ro";
    case Language::Russian:
        return "ru";
    case Language::SerboCroatian:
        return "sh";
    case Language::Slovak:
        return "sk";
    case Language::Slovenian:
        return "sl";
    case Language::Spanish:
        return "es";
    case Language::Swedish:
        return "sv";
    case Language::Thai:
        return "th";
    case Language::Turkish:
        return "tr";
    case Language::Ukrainian:
        return "uk";
    case Language::Vietnamese:
        return "vi";
    case Language::ChineseSimplified:
        return "zh-cn";
    case Language::ChineseTraditional:
        return "zh-tw";
    // Unknown has its own code, so the result stays distinct from that of English.
    case Language::Unknown:
        return "rn";
    }
    // Reached only by a value that is no enumerator, such as a cast integer, since every
    // enumerator returns above.
    return "en";
}

// Matching ignores case and accepts "-" as well as "_": "pt-BR" and "pt_BR.UTF-8" both become
// "pt_br", then "pt".
Language LanguageHelper::FromPosixLocale(std::string_view locale) {
    // Cuts off the encoding and the modifier, whichever comes first; without either, find_first_of
    // gives npos and the whole name is kept.
    std::string name(locale.substr(0, locale.find_first_of(".@")));
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::replace(name.begin(), name.end(), '-', '_');
    // Tested after the cut, so "C.UTF-8" counts as "c", and a name such as ".UTF-8" counts as
    // empty.
    if (name.empty() || name == "c" || name == "posix")
        return Language::English;
    const std::string language = name.substr(0, name.find('_'));
    // Chinese is settled before the table because only here does the region matter: "zh_TW" is
    // traditional, while "zh_CN" and a bare "zh" are simplified.
    if (language == "zh") {
        // Index 3 is the first character after "zh_"; the size check keeps substr within the text
        // for "zh" and "zh_".
        const std::string region = name.size() > 3 ? name.substr(3) : "";
        if (region == "tw" || region == "hk" || region == "mo" || region == "hant")
            return Language::ChineseTraditional;
        return Language::ChineseSimplified;
    }
    // Older and newer codes for one language sit side by side, such as "iw" and "he". Chinese is
    // absent because it has already returned.
    static const std::pair<const char*, Language> kLanguages[] = {
        {"af", Language::Afrikaans},     {"ar", Language::Arabic},        {"eu", Language::Basque},
        {"be", Language::Belarusian},    {"bg", Language::Bulgarian},     {"ca", Language::Catalan},
        {"cs", Language::Czech},         {"da", Language::Danish},        {"nl", Language::Dutch},
        {"en", Language::English},       {"et", Language::Estonian},      {"fo", Language::Faroese},
        {"fi", Language::Finnish},       {"fr", Language::French},        {"de", Language::German},
        {"el", Language::Greek},         {"he", Language::Hebrew},        {"iw", Language::Hebrew},
        {"hu", Language::Hungarian},     {"is", Language::Icelandic},     {"id", Language::Indonesian},
        {"in", Language::Indonesian},    {"it", Language::Italian},       {"ja", Language::Japanese},
        {"ko", Language::Korean},        {"lv", Language::Latvian},       {"lt", Language::Lithuanian},
        {"no", Language::Norwegian},     {"nb", Language::Norwegian},     {"nn", Language::Norwegian},
        {"pl", Language::Polish},        {"pt", Language::Portuguese},    {"ro", Language::Romanian},
        {"ru", Language::Russian},       {"sh", Language::SerboCroatian}, {"sr", Language::SerboCroatian},
        {"hr", Language::SerboCroatian}, {"bs", Language::SerboCroatian}, {"sk", Language::Slovak},
        {"sl", Language::Slovenian},     {"es", Language::Spanish},       {"sv", Language::Swedish},
        {"th", Language::Thai},          {"tr", Language::Turkish},       {"uk", Language::Ukrainian},
        {"vi", Language::Vietnamese},
    };
    for (const auto& [code, value] : kLanguages)
        if (language == code)
            return value;
    return Language::Unknown;
}

Language LanguageHelper::DeviceLanguage() {
    // The order is the precedence, and a variable that is set but empty is passed over like an
    // unset one.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* value = std::getenv(variable); value && *value)
            return FromPosixLocale(value);
    return Language::English;
}

} // namespace game
