#pragma once
// A matrix of elements stored row by row: element (c, r) at index
// r * columns + c. MatrixBase is the view (sizes and the first element);
// MatrixDynamic owns its elements in a vector, so destroying or resizing it
// destroys them.

#include <cstdint>
#include <utility>
#include <vector>

namespace Zelvo {

template <class T>
class MatrixBase {
public:
    virtual ~MatrixBase() = default;

    std::int32_t Columns() const { return m_columns; }
    std::int32_t Rows() const { return m_rows; }
    std::int32_t Count() const { return m_columns * m_rows; }
    bool IsEmpty() const { return Count() == 0; }
    T* begin() { return m_first; }
    T* end() { return m_first + Count(); }
    const T* begin() const { return m_first; }
    const T* end() const { return m_first + Count(); }
    T& At(std::int32_t c, std::int32_t r) { return m_first[r * m_columns + c]; }
    const T& At(std::int32_t c, std::int32_t r) const { return m_first[r * m_columns + c]; }

protected:
    std::int32_t m_columns = 0;
    std::int32_t m_rows = 0;
    T* m_first = nullptr;
};

template <class T>
class MatrixDynamic : public MatrixBase<T> {
public:
    MatrixDynamic() = default;
    MatrixDynamic(std::int32_t columns, std::int32_t rows) { Resize(columns, rows); }
    MatrixDynamic(const MatrixDynamic&) = delete;
    MatrixDynamic& operator=(const MatrixDynamic&) = delete;
    MatrixDynamic(MatrixDynamic&& other) noexcept { Swap(other); }
    MatrixDynamic& operator=(MatrixDynamic&& other) noexcept {
        MatrixDynamic(std::move(other)).Swap(*this);
        return *this;
    }

    // Destroys every element and makes columns x rows new ones (negative
    // sizes count as 0).
    void Resize(std::int32_t columns, std::int32_t rows) {
        columns = columns < 0 ? 0 : columns;
        rows = rows < 0 ? 0 : rows;
        std::vector<T> fresh(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows));
        m_nodes.swap(fresh);
        this->m_columns = columns;
        this->m_rows = rows;
        this->m_first = m_nodes.data();
    }
    void Clear() { Resize(0, 0); }

    void Swap(MatrixDynamic& other) noexcept {
        m_nodes.swap(other.m_nodes);
        std::swap(this->m_columns, other.m_columns);
        std::swap(this->m_rows, other.m_rows);
        this->m_first = m_nodes.data();
        other.m_first = other.m_nodes.data();
    }

private:
    std::vector<T> m_nodes;
};

} // namespace Zelvo
