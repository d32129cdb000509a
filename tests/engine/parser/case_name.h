#pragma once

#include <gtest/gtest.h>
#include <string>

/// Names a parameterised test after the `name` member of its case.
struct CaseName {
    template <typename Case> std::string operator()(const testing::TestParamInfo<Case>& testCase) const {
        return testCase.param.name;
    }
};
