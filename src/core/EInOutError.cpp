#include "core/EInOutError.h"

#include "platform/CodePage932.h"

#include <array>
#include <string>

namespace {

struct CodeMessage {
    int code;
    std::u16string_view message;
};

// The messages the user sees for the system's error codes.
constexpr std::array<CodeMessage, 8> messages{{
    {2, u"ファイルが見つかりません"},
    {3, u"不正なファイル名です"},
    {4, u"オープンしたファイルが多すぎます"},
    {5, u"ファイルへのアクセスが拒否されました"},
    {15, u"無効なドライブです"},
    {100, u"ファイルの末尾以降を読み込みました"},
    {101, u"ディスクがいっぱいです"},
    {106, u"入力値が数値ではありません"},
}};

platform::Text messageFor(int code) {
    for (const auto& row : messages)
        if (row.code == code)
            return platform::CodePage932::encode(row.message);
    return "I/O " + platform::CodePage932::encode(u"エラー") + " (" + std::to_string(code) + ")";
}

} // namespace

EInOutError::EInOutError(int errorCode) : Exception(messageFor(errorCode)), errorCode_(errorCode) {}
