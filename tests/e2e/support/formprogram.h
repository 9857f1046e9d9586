// What the small programs of the whole-program tests share: a line to standard output that the test
// reads at once, and a program whose one window is a form of a given class.
#pragma once

#include "vcl/forms.h"
#include "vcl/vclinit.h"

#include <cstdio>
#include <exception>
#include <string>

namespace e2e {

inline void Say(const std::string& AText) {
    std::printf("%s\n", AText.c_str());
    std::fflush(stdout);
}

// Makes a TMainForm, runs the loop until it closes and ends as a program on the layer ends: the
// form and all it owns go before the platform. 0, or 1 after an exception the loop did not take.
template <class TMainForm>
int RunForm(int argc, char** argv) {
    vcl::InitPlatform(argc, argv);
    int code = 0;
    try {
        vcl::Application->Initialize();
        vcl::Application->CreateForm(vcl::classid<TMainForm>());
        vcl::Application->Run();
    } catch (...) {
        vcl::ShowLastChanceException(std::current_exception());
        code = 1;
    }
    vcl::Application->DestroyComponents();
    vcl::DonePlatform();
    return code;
}

} // namespace e2e
