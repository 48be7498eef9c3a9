#pragma once

#include <string>

#include "sample/proof/picture.h"

namespace tavo::sample {

// Both throw std::runtime_error. What is transparent in a PNG or JPEG file becomes white paper.
Picture LoadPicture(const std::string& path);
void SavePng(const Picture& picture, const std::string& path);

}  // namespace tavo::sample
