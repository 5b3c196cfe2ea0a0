#pragma once
// The application's exit hook refusing to leave an empty required field, for
// the length of the object; counts how often it was asked.

#include "components/base/ParioCompGlobalCfg.h"

struct RefusingExitHook {
    int Asked = 0;
    RefusingExitHook()
    {
        ParioCompConfig.rDBComponentsCfg.ExitControlEvent = [this](TComponent*, void*, bool& CanExit) {
            ++Asked;
            CanExit = false;
        };
    }
    ~RefusingExitHook() { ParioCompConfig.rDBComponentsCfg.ExitControlEvent = nullptr; }
};
