#pragma once
// The article as plain text: the output is the input lines themselves.

#include "text/classLVConverter.h"

class TLVConverter_PlainText : public TLVConverter {
public:
  void Convert() override {}
  void SaveToFile(const std::string& FileName) override { SaveLines(Lines, FileName); }
};
