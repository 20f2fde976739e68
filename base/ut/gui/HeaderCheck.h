#pragma once

// A grid model whose column 0 header holds a check box that stands for every row's.
class HeaderCheck_I {
 public:
  virtual ~HeaderCheck_I() = default;
  virtual bool HeaderChecked() const = 0;
  // Gives every row the header's state.
  virtual void SetHeaderChecked(bool checked) = 0;
};
