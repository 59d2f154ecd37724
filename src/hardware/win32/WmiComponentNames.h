#pragma once
// The component names on Windows: the processor's from the registry
// (HKLM\HARDWARE\DESCRIPTION\System\CentralProcessor\0, ProcessorNameString),
// the others through WMI (IWbemLocator, namespace root\cimv2).
#include "hardware/ComponentNames.h"

namespace volten {

class WmiComponentNames : public ComponentNames {
public:
    std::string GetProcessorName() override;
    // "SELECT * FROM <wmiClass>": the property's text of the last object
    // returned; empty for a null value, a missing property or no object;
    // kUnknownComponent when WMI can't be reached, the query fails or a name
    // is not a plain WMI identifier (nothing else is ever put into a query).
    std::string QueryWmiProperty(const std::string& wmiClass, const std::string& property) override;
};

}  // namespace volten
