/*
 * Keeps the id, method name and script row that the getters return.
 */
#include "tools/orvcheck/CheckedResource.h"

namespace OrvaneCheck {

CCheckedResource::CCheckedResource(int id, const std::string& method, int row)
    : m_Id(id), m_Method(method), m_Row(row)
{
}

} // namespace OrvaneCheck
