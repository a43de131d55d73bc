// Text that follows a fixed mask: symbol characters of the mask take any character their
// symbol accepts (converted by it), every other mask character must appear as it stands.
#pragma once

#include "Application/Control/Widgetkit/CExtendedDataTypeEdit.h"

class MaskedBehavior : virtual public CExtendedDataTypeEdit::Behavior {
 public:
  class Symbol {
   public:
    typedef int (*ValidationFunction)(TCHAR c);
    typedef TCHAR (*ConversionFunction)(TCHAR c);

    Symbol();
    Symbol(TCHAR symbol, ValidationFunction validation, ConversionFunction conversion = nullptr);
    virtual ~Symbol();

    virtual bool Validate(TCHAR c) const;
    virtual TCHAR Convert(TCHAR c) const;
    void Set(TCHAR symbol) { m_cSymbol = symbol; }
    TCHAR Get() const { return m_cSymbol; }
    operator TCHAR() const { return m_cSymbol; }

   protected:
    TCHAR m_cSymbol = 0;
    ValidationFunction m_fnValidation = nullptr;
    ConversionFunction m_fnConversion = nullptr;
  };
  typedef CArray<Symbol, const Symbol&> SymbolArray;

  MaskedBehavior(CExtendedDataTypeEdit* edit, LPCTSTR mask = u"");

  const CString& GetMask() const { return m_strMask; }
  void SetMask(LPCTSTR mask);
  SymbolArray& GetSymbolArray() { return m_arraySymbols; }
  CString GetNumericText() const;

  CString _GetValidText() const override;
  void _OnChar(UINT c, UINT repeat, UINT flags) override;
  void _OnKeyDown(UINT key, UINT repeat, UINT flags) override;

 protected:
  // The symbol of a mask character, or null for a literal.
  const Symbol* SymbolOf(TCHAR maskCharacter) const;

  CString m_strMask;
  SymbolArray m_arraySymbols;
};
