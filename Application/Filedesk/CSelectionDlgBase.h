// The two-level dialog in which the user picks a probe or wedge definition file: an optional
// entry for no choice, the factory files of the provided folder, one group per family sub-folder
// and a last "User" group with the user's own files. A file's description is read from the file
// each time its entry is highlighted. The object outlives one show: the provided part is read
// again only when its folder, extension or no-choice text change; the user group at every show.
#pragma once

#include <functional>

#include "Application/Control/Widgetkit/CDualListSelection.h"

class CSelectionDlgBase : public CDualListSelection {
 public:
  class IProbeWedgeDescription {
   public:
    virtual ~IProbeWedgeDescription() = default;
    virtual CString DescribeFile(const CString& path) = 0;
  };

  class CProbeWedgeItem : public CDualListSelection::CItem {
   public:
    CProbeWedgeItem(const CString& name, const CString& path, IProbeWedgeDescription* provider);
    CString GetDescription() const override;
    const CString& GetFilePath() const { return m_path; }

   private:
    CString m_path;
    IProbeWedgeDescription* m_provider;
  };

  class CProbeWedgeGroup : public CDualListSelection::CGroup {
   public:
    CProbeWedgeGroup(const CString& name, const CString& description);
  };

  CSelectionDlgBase();
  ~CSelectionDlgBase() override;

  INT_PTR DoModal() override;
  void SetDefaultSelectedItem(int mainRow, int memberRow) override;
  CItem* GetSelectedItem() override;

  virtual void SetInitialSelection(const CString& name);
  virtual int ShowSelection(const CString& userFolder, const CString& providedFolder, const CString& extension,
                            const CString& noChoiceText, const double& lengthFactor, const CString& lengthUnit);
  virtual CString GetSelectionPath();
  CString GetProvidedFolder() const { return m_providedFolder; }
  CString GetExtension() const { return m_extension; }
  CString GetNoChoiceText() const { return m_noChoiceText; }

 protected:
  virtual IProbeWedgeDescription* GetDescriptionProvider() = 0;
  virtual void RefreshUserGroup(const CString& userFolder);
  virtual void AddUserGroup();
  virtual void AddNoChoiceItem();
  virtual void AddProvidedItems();
  virtual void AddFolderFiles(const CString& folder);
  virtual void AddFolderFilesToGroup(const CString& folder, CProbeWedgeGroup* group);
  virtual void DeleteAllItems();
  virtual void DeleteGroupItems(CItem* entry);
  virtual UINT GetNoChoiceDescription() const = 0;
  virtual UINT GetUserGroupDescription() const = 0;
  virtual UINT GetFamilyDescription() const = 0;
  virtual void ApplyInitialSelection();

  // Text `id` of the library's table filled with the arguments.
  static CString Format(UINT id, ...);

  CProbeWedgeGroup* m_pUserGroup = nullptr;
  CProbeWedgeItem* m_pNoChoiceItem = nullptr;
  CString m_providedFolder;
  CString m_extension;
  CString m_noChoiceText;
  CString m_initialChoice;
  int m_nFixedIndex = -1;
  double m_dLengthFactor = 1000.0;
  CString m_strLengthUnit;

 private:
  int MainInsertionIndex(const CItem& entry) const;
  static int GroupInsertionIndex(CProbeWedgeGroup& group, const CString& name);
  // The files of the kind in `folder`, each with its entry made.
  void ForEachFile(const CString& folder, const std::function<void(CProbeWedgeItem*)>& add);
};
