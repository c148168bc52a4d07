#include "backoffice/base/core/StoredText.h"

#include "common/Text.h"

namespace velmora::backoffice {

std::optional<std::string> firstUnstorable(std::string_view utf8) {
    std::size_t at = 0;
    while (at < utf8.size()) {
        // One character: its lead byte tells how many bytes follow.
        const auto lead = static_cast<unsigned char>(utf8[at]);
        const std::size_t length = lead < 0x80    ? 1
                                   : lead >= 0xF0 ? 4
                                   : lead >= 0xE0 ? 3
                                   : lead >= 0xC0 ? 2
                                                  : 1;
        const std::string_view character = utf8.substr(at, length);
        // toCp1251 gives '?' for what has no WIN1251 byte; a '?' typed as such is kept.
        if (character != "?" && (!common::isValidUtf8(character) || common::toCp1251(character) == "?"))
            return std::string(character);
        at += length;
    }
    return std::nullopt;
}

std::string unstorableText(const std::string& caption, const std::string& character) {
    return "„" + caption + "“: знакът „" + character + "“ не може да бъде записан.";
}

} // namespace velmora::backoffice
