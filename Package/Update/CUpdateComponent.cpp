#include "Package/Update/CUpdateComponent.h"

#include "Application/Bootpanel/Descriptors/CWrapperDescriptor.h"
#include "Platform/Kernel/Files.h"
#include "Platform/Mfc/Exceptions.h"

namespace {

using FileException = CWrapperDescriptor::CFileDescriptorException;
using ValidationException = CWrapperDescriptor::CDescriptorValidationException;

}  // namespace

void CUpdateComponent::SetPath(const CString& path) {
  m_path = path;
  m_descriptorPath = path + u"." + kDescriptorExtension;
}

void CUpdateComponent::SetDependency(DWORD dependencyId, TPackedVersion currentVersion) {
  m_dependencyId = dependencyId;
  m_currentVersion = currentVersion;
}

void CUpdateComponent::SetStatus(WORD code) {
  m_status = (m_componentId << 24) | ((m_dependencyId & 0xFF) << 16) | code;
}

bool CUpdateComponent::Validate() {
  SetStatus(eValid);
  try {
    CWrapperDescriptor whole;
    whole.ReadAndValidateComponent(m_descriptorPath);
  } catch (const FileException& e) {
    SetStatus(e.GetCode(), eReadFileError);
    return false;
  } catch (const ValidationException& e) {
    SetStatus(e.GetCode(), eReadValidationError);
    return false;
  }

  CWrapperDescriptor descriptor;
  try {
    descriptor.Read(m_descriptorPath);
  } catch (const FileException& e) {
    SetStatus(e.GetCode(), eDependencyFileError);
    return false;
  } catch (const ValidationException& e) {
    SetStatus(e.GetCode(), eDependencyValidationError);
    return false;
  } catch (CException* e) {
    e->Delete();
    SetStatus(eDependencyReadFailed);
    return false;
  }

  SWrapperTrailer trailer{};
  descriptor.GetTrailer(trailer);
  if (trailer.componentId != m_componentId) {
    SetStatus(eWrongComponent);
    return false;
  }
  m_componentVersion = trailer.componentVersion;
  if (descriptor.GetDependencyCount() == 0) return true;
  for (DWORD i = 0; i < descriptor.GetDependencyCount(); ++i) {
    const SDependencyEntry entry = descriptor.GetDependency(i);
    if (entry.id != m_dependencyId) continue;
    if (IsVersionInRange(m_currentVersion, entry.minimum, entry.maximum)) return true;
    SetStatus(eVersionOutOfRange);
    return false;
  }
  SetStatus(eNoDependencyEntry);
  return false;
}

CString CUpdateComponent::Stage() {
  m_stagedPath = CString(kStagingFolder) + m_path.Mid(m_path.ReverseFind(u'\\') + 1);
  // What an earlier update left under this name must not be written in this one's place.
  SetFileAttributes(m_stagedPath, FILE_ATTRIBUTE_NORMAL);
  DeleteFile(m_stagedPath);
  if (!CopyFile(m_descriptorPath, m_stagedPath, FALSE)) return m_stagedPath;
  SetFileAttributes(m_stagedPath, FILE_ATTRIBUTE_NORMAL);
  try {
    CWrapperDescriptor descriptor;
    descriptor.Read(m_stagedPath);
    descriptor.Remove(m_stagedPath);
    return m_stagedPath;
  } catch (const FileException& e) {
    SetStatus(e.GetCode(), eStageFileError);
  } catch (const ValidationException& e) {
    SetStatus(e.GetCode(), eStageValidationError);
  }
  DeleteStaged();
  return m_stagedPath;
}

void CUpdateComponent::DeleteStaged() {
  if (m_stagedPath.IsEmpty()) return;
  SetFileAttributes(m_stagedPath, FILE_ATTRIBUTE_NORMAL);
  DeleteFile(m_stagedPath);
}
