#include "platform/text/font_lookup.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>
#include <vector>

#include "platform/system/startup_error.h"
#include "platform/text/face_facts.h"

namespace platform {

namespace {

// One face the registry lists: its name ("verdana bold", lower case, without
// the "(TrueType)" note) and where it is.
struct Listed {
    std::string name;
    FontFile file;
};

// Families that stand in for one that is missing, best first: DejaVu Sans as
// fontconfig chooses on Linux, so that a machine without Verdana shows the
// same pictures as Linux does, then what every Windows has.
constexpr std::array<std::string_view, 4> STAND_INS = {"dejavu sans", "tahoma", "arial", "segoe ui"};

// Fonts asked first for a character the family lacks: Symbola as fontconfig
// chooses on Linux, then Windows' own emoji and symbols.
constexpr std::array<std::string_view, 3> SYMBOL_FONTS = {"symbola", "segoe ui emoji", "segoe ui symbol"};

constexpr std::string_view BOLD = " bold";

std::string utf8(std::wstring_view s) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), out.data(), n, nullptr, nullptr);
    return out;
}

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool ends_with(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// The faces one registry value names: "Cambria & Cambria Math (TrueType)"
// is a collection of two, in that order.
void add_faces(std::vector<Listed>& out, std::string name, const std::string& path) {
    if (const std::size_t paren = name.rfind(" ("); paren != std::string::npos && name.back() == ')') {
        name.resize(paren);
    }
    name = lower(name);
    int index = 0;
    for (std::size_t start = 0;; ++index) {
        const std::size_t amp = name.find(" & ", start);
        std::string face = name.substr(start, amp == std::string::npos ? std::string::npos : amp - start);
        // "Regular" and "Book" name the plain face of a family.
        for (std::string_view plain : {" regular", " book"}) {
            if (ends_with(face, plain)) face.resize(face.size() - plain.size());
        }
        const bool bold = ends_with(face, BOLD) || face.find(" bold ") != std::string::npos;
        out.push_back({face, {path, index, bold}});
        if (amp == std::string::npos) break;
        start = amp + 3;
    }
}

// The fonts of one registry key; a relative file is in Windows' Fonts folder.
void read_key(std::vector<Listed>& out, HKEY root, const std::wstring& fonts_dir) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Fonts", 0, KEY_READ, &key) !=
        ERROR_SUCCESS) {
        return;
    }
    std::vector<wchar_t> name(16384), data(32768);
    for (DWORD i = 0;; ++i) {
        DWORD name_len = static_cast<DWORD>(name.size());
        DWORD data_bytes = static_cast<DWORD>(data.size() * sizeof(wchar_t));
        DWORD type = 0;
        const LONG status = RegEnumValueW(key, i, name.data(), &name_len, nullptr, &type,
                                          reinterpret_cast<BYTE*>(data.data()), &data_bytes);
        if (status == ERROR_NO_MORE_ITEMS) break;
        if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) continue;
        std::wstring file(data.data(), data_bytes / sizeof(wchar_t));
        while (!file.empty() && file.back() == L'\0') file.pop_back();
        if (file.empty()) continue;
        const bool absolute = (file.size() > 1 && file[1] == L':') || file[0] == L'\\';
        if (!absolute) file.insert(0, fonts_dir);
        add_faces(out, utf8(std::wstring_view(name.data(), name_len)), utf8(file));
    }
    RegCloseKey(key);
}

// Every face the machine's and the user's registry list, read once.
const std::vector<Listed>& installed_faces() {
    static const std::vector<Listed> faces = [] {
        std::vector<wchar_t> windows(MAX_PATH + 1);
        const UINT n = GetWindowsDirectoryW(windows.data(), static_cast<UINT>(windows.size()));
        const std::wstring fonts_dir = std::wstring(windows.data(), n) + L"\\Fonts\\";
        std::vector<Listed> out;
        read_key(out, HKEY_LOCAL_MACHINE, fonts_dir);
        read_key(out, HKEY_CURRENT_USER, fonts_dir);
        return out;
    }();
    return faces;
}

// The family's face of that weight; its plain face, made bold by the text
// code, where it has no bold one.
std::optional<FontFile> face_of(std::string_view family, bool bold) {
    const std::string plain(family);
    const std::string wanted = bold ? plain + std::string(BOLD) : plain;
    for (const std::string& name : {wanted, plain}) {
        for (const Listed& f : installed_faces()) {
            if (f.name == name) return f.file;
        }
    }
    return std::nullopt;
}

// The face as found, bold or not by its own weight: the registry's name
// says which face a family offers for a weight, not what the face is.
FontFile weighed(FontFile f) {
    f.bold_face = is_bold_face(f.path, f.index);
    return f;
}

}  // namespace

FontFile find_font(const std::string& family, bool bold) {
    if (std::optional<FontFile> f = face_of(lower(family), bold)) return weighed(*f);
    for (std::string_view stand_in : STAND_INS) {
        if (std::optional<FontFile> f = face_of(stand_in, bold)) return weighed(*f);
    }
    throw StartupError("cannot find font " + family + ": no installed font has that family or a stand-in");
}

std::optional<FontFile> find_font_for(const std::string& family, bool bold, char32_t ch) {
    // The family and its stand-ins at the wanted weight, then the symbol
    // fonts, then every other face in the registry's order.
    std::vector<FontFile> order;
    const std::string wanted = lower(family);
    for (std::string_view name : {std::string_view(wanted), STAND_INS[0]}) {
        if (std::optional<FontFile> f = face_of(name, bold)) order.push_back(*f);
    }
    for (std::string_view name : SYMBOL_FONTS) {
        if (std::optional<FontFile> f = face_of(name, bold)) order.push_back(*f);
    }
    for (const Listed& f : installed_faces()) order.push_back(f.file);
    std::vector<std::pair<std::string, int>> tried;
    for (const FontFile& f : order) {
        const std::pair<std::string, int> key{f.path, f.index};
        if (std::find(tried.begin(), tried.end(), key) != tried.end()) continue;
        tried.push_back(key);
        if (face_has_glyph(f.path, f.index, ch)) return weighed(f);
    }
    return std::nullopt;
}

}  // namespace platform
