// The region labels on the map, kept on their names in the picture however
// large the map is drawn, and the region list file they read.
#include <iterator>
#include <vector>

#include "base/File.h"
#include "base/NearestInDirection.h"
#include "news/NewsGrabber.h"
#include "res/resource.h"
#include "ui/VantrelDlg.h"
#include "wnd/Dpi.h"
#include "wnd/WinApp.h"

namespace {

RECT RectInParent(HWND child) {
    RECT rect;
    ::GetWindowRect(child, &rect);
    ::MapWindowPoints(nullptr, ::GetParent(child), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

}  // namespace

// Each label fills the city list with the cities of its region key: the
// region's name followed by "省", or the bare name for the municipalities
// and the special administrative regions.
const CVantrelDlg::RegionLabel CVantrelDlg::kRegionLabels[] = {
    {IDC_REGION_SICHUAN, "四川省", &CVantrelDlg::m_labelSichuan},
    {IDC_REGION_NEIMENGGU, "内蒙古省", &CVantrelDlg::m_labelNeimenggu},
    {IDC_REGION_XINJIANG, "新疆省", &CVantrelDlg::m_labelXinjiang},
    {IDC_REGION_XIZANG, "西藏省", &CVantrelDlg::m_labelXizang},
    {IDC_REGION_QINGHAI, "青海省", &CVantrelDlg::m_labelQinghai},
    {IDC_REGION_YUNNAN, "云南省", &CVantrelDlg::m_labelYunnan},
    {IDC_REGION_NINGXIA, "宁夏省", &CVantrelDlg::m_labelNingxia},
    {IDC_REGION_GANSU, "甘肃省", &CVantrelDlg::m_labelGansu},
    {IDC_REGION_CHONGQING, "重庆", &CVantrelDlg::m_labelChongqing},
    {IDC_REGION_GUIZHOU, "贵州省", &CVantrelDlg::m_labelGuizhou},
    {IDC_REGION_GUANGXI, "广西省", &CVantrelDlg::m_labelGuangxi},
    {IDC_REGION_SHANXI, "山西省", &CVantrelDlg::m_labelShanxi},
    {IDC_REGION_SHAANXI, "陕西省", &CVantrelDlg::m_labelShaanxi},
    {IDC_REGION_HUBEI, "湖北省", &CVantrelDlg::m_labelHubei},
    {IDC_REGION_HUNAN, "湖南省", &CVantrelDlg::m_labelHunan},
    {IDC_REGION_GUANGDONG, "广东省", &CVantrelDlg::m_labelGuangdong},
    {IDC_REGION_XIANGGANG, "香港", &CVantrelDlg::m_labelXianggang},
    {IDC_REGION_AOMEN, "澳门", &CVantrelDlg::m_labelAomen},
    {IDC_REGION_HAINAN, "海南省", &CVantrelDlg::m_labelHainan},
    {IDC_REGION_JIANGXI, "江西省", &CVantrelDlg::m_labelJiangxi},
    {IDC_REGION_ANHUI, "安徽省", &CVantrelDlg::m_labelAnhui},
    {IDC_REGION_HEBEI, "河北省", &CVantrelDlg::m_labelHebei},
    {IDC_REGION_HENAN, "河南省", &CVantrelDlg::m_labelHenan},
    {IDC_REGION_SHANDONG, "山东省", &CVantrelDlg::m_labelShandong},
    {IDC_REGION_JIANGSU, "江苏省", &CVantrelDlg::m_labelJiangsu},
    {IDC_REGION_BEIJING, "北京", &CVantrelDlg::m_labelBeijing},
    {IDC_REGION_TIANJIN, "天津", &CVantrelDlg::m_labelTianjin},
    {IDC_REGION_SHANGHAI, "上海", &CVantrelDlg::m_labelShanghai},
    {IDC_REGION_FUJIAN, "福建省", &CVantrelDlg::m_labelFujian},
    {IDC_REGION_HEILONGJIANG, "黑龙江省", &CVantrelDlg::m_labelHeilongjiang},
    {IDC_REGION_JILIN, "吉林省", &CVantrelDlg::m_labelJilin},
    {IDC_REGION_LIAONING, "辽宁省", &CVantrelDlg::m_labelLiaoning},
    {IDC_REGION_TAIWAN, "台湾省", &CVantrelDlg::m_labelTaiwan},
    {IDC_REGION_ZHEJIANG, "浙江省", &CVantrelDlg::m_labelZhejiang},
};

void CVantrelDlg::BindRegionLabels() {
    static_assert(std::size(kRegionLabels) == IDC_REGION_LAST - IDC_REGION_FIRST + 1,
                  "one label for every id of the range");
    for (const RegionLabel& region : kRegionLabels) BindControl(static_cast<int>(region.id), this->*region.label);
}

void CVantrelDlg::KeepRegionLabelBoxes() {
    m_dpi = dpi::OfWindow(m_hWnd);
    const SIZE picture = m_map.PictureSize();
    RECT map;
    m_map.GetClientRect(&map);
    const RECT mapAt = RectInParent(m_map.GetSafeHwnd());
    m_labelBoxes.clear();
    if (picture.cx <= 0 || map.right <= 0 || map.bottom <= 0) return;
    // Each label where the template puts it over the picture, in the
    // picture's own pixels.
    for (const RegionLabel& region : kRegionLabels) {
        const RECT at = RectInParent((this->*region.label).GetSafeHwnd());
        const dpi::Box box = {static_cast<int>(at.left - mapAt.left), static_cast<int>(at.top - mapAt.top),
                              static_cast<int>(at.right - mapAt.left), static_cast<int>(at.bottom - mapAt.top)};
        m_labelBoxes.push_back(dpi::MapBox(box, map.right, map.bottom, dpi::Box{0, 0, picture.cx, picture.cy}));
    }
}

void CVantrelDlg::PlaceRegionLabels() {
    const SIZE picture = m_map.PictureSize();
    if (m_labelBoxes.size() != std::size(kRegionLabels) || picture.cx <= 0) return;
    const RECT map = RectInParent(m_map.GetSafeHwnd());
    const dpi::Box onScreen = {static_cast<int>(map.left), static_cast<int>(map.top), static_cast<int>(map.right),
                               static_cast<int>(map.bottom)};
    for (size_t i = 0; i < m_labelBoxes.size(); ++i) {
        const dpi::Box box = dpi::MapBox(m_labelBoxes[i], picture.cx, picture.cy, onScreen);
        ::SetWindowPos((this->*kRegionLabels[i].label).GetSafeHwnd(), nullptr, box.left, box.top, box.right - box.left,
                       box.bottom - box.top, SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void CVantrelDlg::OnRegionLabel(UINT id) {
    for (const RegionLabel& region : kRegionLabels) {
        if (region.id != id) continue;
        // Tab comes back to the map at the region chosen last.
        MakeRegionTabStop(GetDlgItem(static_cast<int>(id)));
        m_listCities.ResetContent();
        FillCityList(m_strOutputDir, region.key, m_listCities);
        return;
    }
}

LRESULT CVantrelDlg::OnRegionStep(WPARAM key, LPARAM label) {
    static const struct {
        WPARAM key;
        spatial::Direction direction;
    } kArrows[] = {
        {VK_LEFT, spatial::Direction::Left},
        {VK_RIGHT, spatial::Direction::Right},
        {VK_UP, spatial::Direction::Up},
        {VK_DOWN, spatial::Direction::Down},
    };
    std::vector<spatial::Box> boxes;
    std::vector<HWND> labels;
    size_t from = std::size(kRegionLabels);
    for (const RegionLabel& region : kRegionLabels) {
        const HWND window = (this->*region.label).GetSafeHwnd();
        RECT rect;
        ::GetWindowRect(window, &rect);
        if (window == reinterpret_cast<HWND>(label)) from = labels.size();
        labels.push_back(window);
        boxes.push_back(spatial::Box{static_cast<int>(rect.left), static_cast<int>(rect.top), static_cast<int>(rect.right),
                                     static_cast<int>(rect.bottom)});
    }
    for (const auto& arrow : kArrows) {
        if (arrow.key != key) continue;
        const int next = spatial::NearestInDirection(boxes, from, arrow.direction);
        if (next < 0) return 0;  // the map's edge that way: the focus stays
        const HWND target = labels[static_cast<size_t>(next)];
        MakeRegionTabStop(target);
        SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(target), TRUE);
    }
    return 0;
}

void CVantrelDlg::MakeRegionTabStop(HWND label) {
    for (const RegionLabel& region : kRegionLabels) {
        const HWND window = (this->*region.label).GetSafeHwnd();
        const LONG_PTR style = ::GetWindowLongPtrA(window, GWL_STYLE);
        const LONG_PTR wanted = window == label ? (style | WS_TABSTOP) : (style & ~static_cast<LONG_PTR>(WS_TABSTOP));
        if (wanted != style) ::SetWindowLongPtrA(window, GWL_STYLE, wanted);
    }
}

void CVantrelDlg::ExtractRegionFile() {
    const CString path = m_strOutputDir + kRegionFile;
    const HINSTANCE module = ResourceModule();
    const HRSRC resource = ::FindResourceA(module, MAKEINTRESOURCEA(IDR_REGIONLIST), "txt");
    const HGLOBAL loaded = resource ? ::LoadResource(module, resource) : nullptr;
    const void* bytes = loaded ? ::LockResource(loaded) : nullptr;
    if (!bytes) {
        Tell("找不到地区列表资源，无法写入 " + path);
        return;
    }
    CString error;
    if (!WriteWholeFile(path, CString(static_cast<const char*>(bytes), static_cast<int>(::SizeofResource(module, resource))),
                        &error))
        Tell(WriteFailureMessage(path, error));
}
