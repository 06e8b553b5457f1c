#pragma once

// The clipboard format under which editor windows exchange subtrees.
inline constexpr char NodeClipboardFormat[] = "Quillbox TreeNode Data";
