// The system's reason for a failed platform call, for the boxes of the actions.
#include "actions/system_error.h"

#include <windows.h>

#include "runtime/text.h"
#include "texts.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Copies count bytes to out when out is given; returns count, so one routine both
// measures and fills.
int Put(char* out, int at, const char* bytes, int count) {
    if (out != nullptr) CopyMemory(out + at, bytes, count);
    return count;
}

// Resolves text into out (or only measures it when out is null); returns the length.
// '%' and digits are never the trail byte of a double-byte character, so the text can be
// read byte by byte.
int Resolve(const char* text, const char* insert, char* out) {
    const int insertLength = TextLength(insert);
    int length = 0;
    for (const char* p = text; *p != '\0';) {
        if (*p != '%') {
            length += Put(out, length, p++, 1);
            continue;
        }
        const char code = p[1];
        if (code == '\0') {  // a lone '%' at the end stays as it is
            length += Put(out, length, p++, 1);
        } else if (code == '0') {  // the end of the message
            break;
        } else if (IsDigit(code)) {
            p += 2;
            if (IsDigit(*p)) ++p;  // inserts run from %1 to %99
            if (*p == '!') {       // a printf format for the insert: the path is text whatever it asks
                const char* close = p + 1;
                while (*close != '\0' && *close != '!') ++close;
                if (*close == '!') p = close + 1;
            }
            length += Put(out, length, insert, insertLength);
        } else {
            const char* replacement = nullptr;
            switch (code) {
            case 'n': replacement = kTexts.escapedLineBreak; break;
            case 'r': replacement = kTexts.escapedCarriageReturn; break;
            case 't': replacement = kTexts.escapedTab; break;
            }
            if (replacement != nullptr) length += Put(out, length, replacement, TextLength(replacement));
            else length += Put(out, length, &code, 1);  // %% %. %! "% " and any other: the character itself
            p += 2;
        }
    }
    return length;
}

bool IsTrailingSpace(char c) { return c == '\r' || c == '\n' || c == ' ' || c == '\t'; }

// The window that the failure boxes stand over, as the shell handed it over.
HWND boxOwner = nullptr;

}  // namespace

void SetFailureBoxOwner(HWND owner) { boxOwner = owner; }

char* FillInserts(const char* text, const char* insert) {
    if (text == nullptr) return nullptr;
    int length = Resolve(text, insert, nullptr);
    char* filled = static_cast<char*>(AllocateBlock(static_cast<unsigned int>(length) + 1));
    Resolve(text, insert, filled);
    while (length > 0 && IsTrailingSpace(filled[length - 1])) --length;
    filled[length] = '\0';
    return filled;
}

char* DescribeSystemError(unsigned long error, const char* insert) {
    return DescribeSystemError(error, insert, kTexts.lineEnd);
}

char* DescribeSystemError(unsigned long error, const char* insert, const char* separator) {
    char number[kMostFormattedBytes];
    wsprintfA(number, kTexts.unsignedFormat, error);
    // The inserts are filled here, not by the system: it would read a list of arguments
    // as long as the text asks for, and a '%' in the path would be taken for a format.
    char* systemText = nullptr;
    FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, error, 0, reinterpret_cast<char*>(&systemText), 0, nullptr);
    char* reason = FillInserts(systemText, insert);
    if (systemText != nullptr) LocalFree(systemText);
    char* description = (reason != nullptr && reason[0] != '\0')
                            ? JoinTexts(kTexts.reasonLabel, reason, separator, kTexts.codeLabel, number)
                            : JoinTexts(kTexts.codeLabel, number);
    FreeBlock(reason);
    return description;
}

void ReportActionFailure(const char* caption, const char* intro, const char* path, unsigned long error) {
    char* reason = DescribeSystemError(error, path);
    char* text = JoinTexts(intro, path, kTexts.paragraphEnd, reason);
    FreeBlock(reason);
    MessageBoxA(boxOwner, text, caption, MB_ICONERROR | MB_OK);
    FreeBlock(text);
}

void ShowActionWarning(const char* caption, const char* text) {
    MessageBoxA(boxOwner, text, caption, MB_ICONWARNING | MB_OK);
}
