package com.lumora.gumdroprush.tests;

import java.util.List;

/** Same-coloured groups on the dump's grid (row 0 first, '0' empty), as a player sees them. */
final class Groups {
    private Groups() {}

    /** {row, col, size} of the largest group of two or more (the first found on ties), or null. */
    static int[] largest(List<String> grid) {
        boolean[][] seen = new boolean[10][10];
        int[] best = null;
        for (int row = 0; row < 10; ++row) {
            for (int col = 0; col < 10; ++col) {
                if (seen[row][col] || colour(grid, row, col) == '0') continue;
                int size = fill(grid, seen, row, col, colour(grid, row, col));
                if (size >= 2 && (best == null || size > best[2])) best = new int[] {row, col, size};
            }
        }
        return best;
    }

    private static char colour(List<String> grid, int row, int col) {
        return grid.get(row).charAt(col);
    }

    private static int fill(List<String> grid, boolean[][] seen, int row, int col, char colour) {
        if (row < 0 || row > 9 || col < 0 || col > 9 || seen[row][col] || colour(grid, row, col) != colour) return 0;
        seen[row][col] = true;
        return 1 + fill(grid, seen, row + 1, col, colour) + fill(grid, seen, row - 1, col, colour)
                + fill(grid, seen, row, col + 1, colour) + fill(grid, seen, row, col - 1, colour);
    }
}
