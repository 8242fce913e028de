"""Projection and the smooth warp that brings each capital next to its label.

The projection is an Albers equal-area conic with China's usual standard
parallels. A thin-plate spline then moves every capital exactly onto the spot
chosen for its dot beside the label and takes the rest of the map along
smoothly. Pure Python: the systems are small (a few dozen points).
"""
import math


def albers(lon, lat, lat1=25.0, lat2=47.0, lon0=105.0):
    """Projected (x, y) on the unit sphere, y growing southwards."""
    r = math.radians
    n = (math.sin(r(lat1)) + math.sin(r(lat2))) / 2
    c = math.cos(r(lat1)) ** 2 + 2 * n * math.sin(r(lat1))
    rho = math.sqrt(c - 2 * n * math.sin(r(lat))) / n
    theta = n * r(lon - lon0)
    return (rho * math.sin(theta), rho * math.cos(theta))


def solve(matrix, rhs):
    """Solve a square linear system by Gaussian elimination with pivoting.
    rhs is a list of columns; returns the solution columns."""
    n = len(matrix)
    m = [list(row) + [col[i] for col in rhs] for i, row in enumerate(matrix)]
    k = len(rhs)
    for i in range(n):
        piv = max(range(i, n), key=lambda row: abs(m[row][i]))
        if abs(m[piv][i]) < 1e-12:
            raise ValueError("singular system")
        m[i], m[piv] = m[piv], m[i]
        pivot_row = m[i]
        inv = 1.0 / pivot_row[i]
        for row in range(i + 1, n):
            f = m[row][i] * inv
            if f:
                r = m[row]
                for j in range(i, n + k):
                    r[j] -= f * pivot_row[j]
    sol = [[0.0] * n for _ in range(k)]
    for c in range(k):
        for i in range(n - 1, -1, -1):
            s = m[i][n + c] - sum(m[i][j] * sol[c][j] for j in range(i + 1, n))
            sol[c][i] = s / m[i][i]
    return sol


def least_squares(rows, values):
    """Least-squares solution of rows * p = values (normal equations)."""
    n = len(rows[0])
    ata = [[sum(r[i] * r[j] for r in rows) for j in range(n)] for i in range(n)]
    atb = [sum(r[i] * v for r, v in zip(rows, values)) for i in range(n)]
    return solve(ata, [atb])[0]


def _u(r2):
    return r2 * math.log(r2) if r2 > 0 else 0.0


class ThinPlateSpline:
    """Maps the source points exactly onto the target points."""

    def __init__(self, sources, targets, slack=None):
        """slack[i] > 0 lets point i be approximated rather than met."""
        n = len(sources)
        self.sources = list(sources)
        size = n + 3
        a = [[0.0] * size for _ in range(size)]
        for i, (xi, yi) in enumerate(sources):
            for j, (xj, yj) in enumerate(sources):
                a[i][j] = _u((xi - xj) ** 2 + (yi - yj) ** 2)
            if slack:
                a[i][i] += slack[i]
            a[i][n], a[i][n + 1], a[i][n + 2] = 1.0, xi, yi
            a[n][i], a[n + 1][i], a[n + 2][i] = 1.0, xi, yi
        bx = [t[0] for t in targets] + [0.0] * 3
        by = [t[1] for t in targets] + [0.0] * 3
        self.cx, self.cy = solve(a, [bx, by])
        # Bending energy: how far the warp is from an affine map.
        self.bending = 0.0
        for c in (self.cx, self.cy):
            w = c[:n]
            self.bending += sum(w[i] * a[i][j] * w[j] for i in range(n) for j in range(n))

    def __call__(self, x, y):
        n = len(self.sources)
        cx, cy = self.cx, self.cy
        fx = cx[n] + cx[n + 1] * x + cx[n + 2] * y
        fy = cy[n] + cy[n + 1] * x + cy[n + 2] * y
        for i, (sx, sy) in enumerate(self.sources):
            u = _u((x - sx) ** 2 + (y - sy) ** 2)
            fx += cx[i] * u
            fy += cy[i] * u
        return fx, fy

    def jacobian_det(self, x, y, h=0.5):
        ax, ay = self(x - h, y)
        bx, by = self(x + h, y)
        cx, cy = self(x, y - h)
        dx, dy = self(x, y + h)
        return ((bx - ax) * (dy - cy) - (by - ay) * (dx - cx)) / (4 * h * h)


def point_in_rings(x, y, rings):
    """Even-odd test against all rings of a polygon set."""
    inside = False
    for ring in rings:
        j = len(ring) - 1
        for i in range(len(ring)):
            xi, yi = ring[i]
            xj, yj = ring[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                inside = not inside
            j = i
    return inside
