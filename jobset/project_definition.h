// JOBSET's names for the project definition file, which lives in the
// common library because LEVADJ reads the adjustment options from it.
#pragma once

#include "common/project_definition.h"

namespace vorn::jobset {

using vorn::defaultProjectDefinition;
using vorn::applyWrittenFileRules;
using vorn::FieldSize;
using vorn::fitsField;
using vorn::kAzimuthSetupField;
using vorn::kElevationField;
using vorn::kMeters;
using vorn::kNad1927;
using vorn::kNad1983;
using vorn::kNoZoneText;
using vorn::kOneDecimalField;
using vorn::kThreeDecimalField;
using vorn::kUnitLabelLength;
using vorn::kUsSurveyFoot;
using vorn::kZoneTextLength;
using vorn::LabelChange;
using vorn::ProjectDefinition;
using vorn::readProjectDefinition;
using vorn::unitLabel;
using vorn::writeProjectDefinition;

}  // namespace vorn::jobset
