#pragma once
// Switches the process to a locale whose decimal separator is "," for the life of the
// object, so that tests can show that number texts do not follow the process locale.
// An installed Russian or German locale is used when there is one; otherwise one is
// compiled with localedef into a temporary folder. Available() is false when neither
// works (the test should then skip).
#include "support/temp_dir.h"

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>

class CommaLocale {
public:
    CommaLocale() {
        for (const char* name : {"ru_RU.UTF-8", "de_DE.UTF-8", "ru_RU.utf8", "de_DE.utf8"})
            if (TryUse(name)) return;
        const std::string command = "localedef -i ru_RU -f UTF-8 '" + folder_.file("ru_RU.UTF-8") + "' >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0) return;
        setenv("LOCPATH", folder_.path().c_str(), 1);
        usedLocpath_ = true;
        TryUse("ru_RU.UTF-8");
    }
    ~CommaLocale() {
        std::setlocale(LC_ALL, "C");
        if (usedLocpath_) unsetenv("LOCPATH");
    }
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;

    bool Available() const { return available_; }

private:
    bool TryUse(const char* name) {
        if (!std::setlocale(LC_ALL, name)) return false;
        available_ = std::strcmp(std::localeconv()->decimal_point, ",") == 0;
        if (!available_) std::setlocale(LC_ALL, "C");
        return available_;
    }

    testing_support::TempDir folder_;
    bool available_ = false;
    bool usedLocpath_ = false;
};
